#include "platform/AccessibleNames.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include "platform/LocalisedText.h"

void NameControls(QWidget* form)
{
    const QString layout = form->objectName();
    for (QWidget* control : form->findChildren<QWidget*>()) {
        if (!(control->focusPolicy() & Qt::TabFocus) || !control->accessibleName().isEmpty()) {
            continue;
        }
        // English texts come with a blank on each side, which a screen reader has no use for.
        const QString name = Text(u"AccessibleNames", QString(layout + u'.' + control->objectName())).trimmed();
        if (!name.isEmpty()) {
            control->setAccessibleName(name);
        }
    }
    // The line of an editable list takes the focus itself: it is called what the list is.
    for (QComboBox* list : form->findChildren<QComboBox*>()) {
        if (list->lineEdit() != nullptr && list->lineEdit()->accessibleName().isEmpty()) {
            list->lineEdit()->setAccessibleName(list->accessibleName());
        }
    }
}
