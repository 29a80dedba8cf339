// Which sessions would have the toolkit load its GTK theme (and GTK's GL driver with it): the
// desktop named as the toolkit reads it, unless the user has named a theme.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/DesktopLook.h"

namespace {

// The variables that the tests save, clear and restore. One that the decision reads but that is
// not listed here would leak in from the session running the tests.
const char* const kVariables[] = {"XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION",
                                  "GNOME_DESKTOP_SESSION_ID", "DESKTOP_SESSION",
                                  "QT_QPA_PLATFORMTHEME"};

struct Session {
    const char* what;
    std::vector<std::pair<const char*, const char*>> set;
    bool gtk;
};

class DesktopLook : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            // An optional keeps a variable that was unset apart from one set to an empty text, so
            // each can be put back as it was.
            saved_.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) {
                setenv(kVariables[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kVariables[i]);
            }
        }
    }

private:
    // One entry for each name in kVariables, in the same order, since TearDown pairs the two by
    // index.
    std::vector<std::optional<std::string>> saved_;
};

// The cases fix the precedence as well as the names. A non-empty QT_QPA_PLATFORMTHEME rules the
// GTK theme out, while an empty one counts as not set. XDG_CURRENT_DESKTOP wins over
// DESKTOP_SESSION, so KDE with a gnome session gives false, and KDE_FULL_SESSION wins over the
// GNOME id.
TEST_F(DesktopLook, GtkThemeTriedOnGtkDesktopsOnly) {
    const Session sessions[] = {
        {"no desktop named", {}, false},
        {"GNOME", {{"XDG_CURRENT_DESKTOP", "GNOME"}}, true},
        {"Ubuntu's GNOME", {{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}}, true},
        {"Cinnamon", {{"XDG_CURRENT_DESKTOP", "X-Cinnamon"}}, true},
        {"MATE", {{"XDG_CURRENT_DESKTOP", "MATE"}}, true},
        {"Xfce", {{"XDG_CURRENT_DESKTOP", "XFCE"}}, true},
        {"KDE", {{"XDG_CURRENT_DESKTOP", "KDE"}}, false},
        {"sway", {{"XDG_CURRENT_DESKTOP", "sway"}}, false},
        {"GNOME, a theme named",
         {{"XDG_CURRENT_DESKTOP", "GNOME"}, {"QT_QPA_PLATFORMTHEME", "gtk3"}},
         false},
        {"GNOME, an empty theme",
         {{"XDG_CURRENT_DESKTOP", "GNOME"}, {"QT_QPA_PLATFORMTHEME", ""}},
         true},
        {"an older GNOME session", {{"GNOME_DESKTOP_SESSION_ID", "this-is-deprecated"}}, true},
        {"KDE before the GNOME id",
         {{"KDE_FULL_SESSION", "true"}, {"GNOME_DESKTOP_SESSION_ID", "x"}},
         false},
        {"the GNOME session file",
         {{"DESKTOP_SESSION", "/usr/share/xsessions/gnome.desktop"}},
         true},
        {"the xfce session", {{"DESKTOP_SESSION", "xfce"}}, true},
        {"the current desktop before the session",
         {{"XDG_CURRENT_DESKTOP", "KDE"}, {"DESKTOP_SESSION", "gnome"}},
         false},
    };
    for (const Session& s : sessions) {
        // Each case starts from an empty set; otherwise the theme named in one case would still be
        // set in the next and turn its answer to false.
        for (const char* name : kVariables) unsetenv(name);
        for (const auto& [name, value] : s.set) setenv(name, value, 1);
        EXPECT_EQ(platform::ToolkitWouldTryGtkTheme(), s.gtk) << s.what;
    }
}

}  // namespace
