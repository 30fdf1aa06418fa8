/*
 * Shows Qt's open-file dialog, with no caption or start folder, limited by filter.
 */
#include "platform/FileChooser.h"

#include <QFileDialog>

QString QtFileChooser::OpenFile(QWidget* parent, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}
