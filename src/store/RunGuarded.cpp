#include "store/RunGuarded.h"

#include <QString>

#include "platform/MessageBoxes.h"
#include "store/CppSQLite3Exception.h"

bool RunGuarded(MessageBoxes& messageBoxes, QWidget* parent, const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const CppSQLite3Exception& error) {
        messageBoxes.Show(
            parent, QString::fromStdString(error.errorMessage()), u"Error"_qs, MessageButtons::Ok, MessageIcon::Error);
        return false;
    }
}
