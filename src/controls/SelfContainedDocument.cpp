/*
 * Returns nothing for every resource it is asked to load, so only pictures added to the document
 * show.
 */
#include "controls/SelfContainedDocument.h"

SelfContainedDocument::~SelfContainedDocument() = default;

QVariant SelfContainedDocument::loadResource(int, const QUrl&)
{
    return {};
}
