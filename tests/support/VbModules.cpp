#include "support/VbModules.h"

#include <QStringList>

#include <vector>

QString CompiledLines(const QString& module, bool vba7, bool win64)
{
    struct Level
    {
        bool outerActive;
        bool taken;
    };
    std::vector<Level> levels;
    bool active = true;
    QStringList out;
    for (const QString& line : module.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1String("#If "))) {
            QString condition = line.mid(4).chopped(5); // "... Then"
            bool negate = condition.startsWith(QLatin1String("Not "));
            if (negate)
                condition = condition.mid(4);
            const bool value = (condition == QLatin1String("VBA7") ? vba7 : win64) != negate;
            levels.push_back({active, value});
            active = active && value;
        } else if (line == QLatin1String("#Else")) {
            active = levels.back().outerActive && !levels.back().taken;
        } else if (line == QLatin1String("#End If")) {
            active = levels.back().outerActive;
            levels.pop_back();
        } else if (active) {
            out << line;
        }
    }
    return out.join(QStringLiteral("\r\n"));
}
