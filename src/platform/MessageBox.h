#pragma once
// The message box: modal, OK only. The real one is the window room's (window/MessageBox.cpp); it
// can be replaced, so that a test never blocks on a dialog.
#include <string>

namespace platform {

class MessageBox {
public:
    virtual ~MessageBox() = default;
    // Modal, OK only, no icon.
    virtual void Show(const std::string& text, const std::string& title) = 0;
};
MessageBox& CurrentMessageBox();
void SetMessageBox(MessageBox* box);  // nullptr: the real one again
inline void MsgBox(const std::string& text, const std::string& title) {
    CurrentMessageBox().Show(text, title);
}

}  // namespace platform
