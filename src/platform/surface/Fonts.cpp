#include "platform/surface/Fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>
#include <map>

namespace platform {

Font Font::Default() {
    return Font{"MS Sans Serif", 8.25, false};
}

namespace {

// The family this machine has for a wished-for name. Every surface and caption asks, with a
// handful of names; the answer is kept, since the list of families is rebuilt on every look-up.
const QString& FamilyFor(const std::string& name) {
    static std::map<std::string, QString> chosen;
    auto it = chosen.find(name);
    if (it == chosen.end()) {
        const QStringList families = QFontDatabase::families();
        QString family = QString::fromStdString(name);
        if (!families.contains(family, Qt::CaseInsensitive)) {
            family = families.contains("DejaVu Sans") ? QString("DejaVu Sans") : QString();
        }
        it = chosen.emplace(name, family).first;
    }
    return it->second;
}

}  // namespace

QFont ToQFont(const Font& f) {
    const QString& family = FamilyFor(f.name);
    QFont font;
    if (!family.isEmpty()) font.setFamily(family);
    font.setStyleHint(QFont::SansSerif);
    // Sizes are given for a 96 dpi screen; pixel sizes keep them the same whatever the X
    // server reports.
    font.setPixelSize(std::max(1, static_cast<int>(RoundHalfEven(f.points * 96.0 / 72.0))));
    font.setBold(f.bold);
    return font;
}

}  // namespace platform
