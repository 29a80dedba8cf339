#pragma once
// The window room: the one window (this header) and the toolkit's application object that comes
// before it (Application.h). What the window asks of the windowing system beyond the toolkit is
// in platform/x11/NativeWindow.h; the repaints kept on the display's whole pixels and the work
// that waits for the first frame are in platform/desktop/, beneath the controls, which use them
// too. The controls stand in platform/controls/.
//
// The one window: a borderless, maximised top-level window with a menu bar and a client area
// in which the controls stand at fixed places. The client area is itself a surface (the window
// surface); it is not persistent: each paint starts from the background colour and the paint
// handler draws on it again.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Control.h"
#include "platform/surface/Surface.h"

class QMainWindow;
class QRegion;
class QSize;
class QWidget;

namespace platform {

struct MenuItem {
    std::string name;
    std::string caption;   // "&" before the access key; "-" makes a separator
    std::string shortcut;  // "F2", "Ctrl+C", or empty
    std::function<void()> onClick;
};

class Form : public Surface, public ControlHost {
public:
    Form();
    ~Form() override;

    std::function<void()> OnLoad;
    std::function<void()> OnPaint;

    // Every control of the window, in creation order.
    const std::vector<Control*>& Controls() const { return controls_; }
    Control* FindControl(const std::string& name) const;

    void AddMenu(const std::string& caption, std::vector<MenuItem> items);
    // Runs a menu item the way choosing it or pressing its shortcut does.
    bool ChooseMenuItem(const std::string& name);
    // The caption and shortcut text of a menu item, for checking the menu.
    std::vector<MenuItem> MenuItems() const;
    std::string MenuCaption() const;

    // Focus order, first control first.
    void SetTabOrder(const std::vector<Control*>& order);

    // Earlier controls lie in front of later ones where they overlap.
    void StackInCreationOrder();

    // Raises the load event once.
    void Load();
    // Shows the window borderless and maximised, out of the task bar where the desktop allows.
    void Show();
    // Shows the window and runs the event loop until it closes.
    int ShowModal();

    // Sets the window's outer size and lays it out at once (used where no window manager
    // maximises the window, and by tests that want a known client area).
    void Resize(int width, int height);

    // Paints the window surface now (background, then the paint handler) and returns it.
    Picture PaintSurface();
    // The client area as a person would see it: window surface and every control on it.
    Picture Grab();

    // Client-area widget (platform code only).
    QWidget* ClientWidget() const override;
    QMainWindow* Window() const;
    QWidget* HostWidget() const override { return ClientWidget(); }

    // For the controls' constructors.
    void Register(Control* c) override { controls_.push_back(c); }
    void Unregister(Control* c) override;

protected:
    void ImageChanged(const PixelRect& changed) override;
    void RefreshNow() override;

private:
    struct Impl;
    std::unique_ptr<Impl> win_;
    std::vector<Control*> controls_;
    bool loaded_ = false;
    void RunPaint(const QRegion& shown);
    QSize LaidOutSize() const;
    void UpdateBackdrop();
};

}  // namespace platform
