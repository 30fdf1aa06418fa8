#pragma once

#include <QTextDocument>

// A rich-text document that loads nothing: it shows only the pictures added to it. QTextDocument itself reads a
// picture's name as a local file (or a data: address) the first time it needs it.
class SelfContainedDocument final : public QTextDocument {
    Q_DISABLE_COPY_MOVE(SelfContainedDocument)

public:
    using QTextDocument::QTextDocument;
    ~SelfContainedDocument() override;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};
