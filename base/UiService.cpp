#include "base/UiService.h"

namespace {

// Before the program sets its service every box is closed at once: OK where
// that is the only answer, otherwise the cautious one.
class ClosedBoxes final : public IUiService
{
public:
    MsgResult messageBox(const QString&, MsgButtons buttons, MsgIcon, const QString&) override
    {
        switch (buttons) {
        case MsgButtons::Ok: return MsgResult::Ok;
        case MsgButtons::YesNo: return MsgResult::No;
        case MsgButtons::OkCancel:
        case MsgButtons::YesNoCancel: break;
        }
        return MsgResult::Cancel;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString openFile(const FileDialogRequest&) override { return {}; }
    QString saveFile(const FileDialogRequest&) override { return {}; }
    int execDialog(QDialog*) override { return 0; }
};

IUiService* gService = nullptr;

} // namespace

IUiService& Ui()
{
    if (gService)
        return *gService;
    static ClosedBoxes closed;
    return closed;
}

void SetUi(IUiService* service)
{
    gService = service;
}
