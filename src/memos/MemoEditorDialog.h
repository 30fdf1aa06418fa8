#pragma once

#include <QDialog>
#include <QString>

#include "platform/Platform.h"

class RichTextEditor;
class QLineEdit;
class QPushButton;

// What the add and edit dialogs of a memo share: the title box with its default title, the rich-text editor in the
// placeholder's place, the layout on every size change, and the question before changes are thrown away. Each dialog
// stores the memo its own way.
class MemoEditorDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MemoEditorDialog)

public:
    ~MemoEditorDialog() override;

    QLineEdit* TitleBox() const { return m_title; }
    RichTextEditor* Editor() const { return m_editor; }
    // Whether the title or the text differs from what the dialog opened with.
    bool HasChanges() const;

    // Stores the memo and closes; the dialog stays open when the database failed, so nothing typed is lost. Nothing is
    // stored while the memo is still being opened.
    void OnOk();
    // Cancel, Esc and the window's close button: changes are thrown away only when the user says so.
    void reject() override;

protected:
    MemoEditorDialog(const Platform& platform, QStringView layout, QStringView placeholder, QWidget* parent);

    // Stores the memo; false when the database failed.
    virtual bool Save(const QByteArray& rtf, const QString& title) = 0;

    const Platform& PlatformServices() const { return m_platform; }
    // Opens the memo's text into the editor; a long one goes on opening while the dialog shows, and OK waits for it.
    void OpenText(QByteArray rtf);
    // What the dialog opened with, against which changes are told.
    void SetOpeningTitle(const QString& title);

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Arrange();

    const Platform& m_platform;
    QWidget* m_form = nullptr;
    QLineEdit* m_title = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    RichTextEditor* m_editor = nullptr;
    QString m_openingTitle;
};

// The default title of a memo, which the title box shows until the user gives one.
QString DefaultMemoTitle();
