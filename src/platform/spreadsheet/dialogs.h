#pragma once
// How the spreadsheet component asks the user something. The application points these at its own
// message service at start, so that its tests can script the component's questions like any other; left
// empty (the component on its own), Qt's standard dialogues are shown.
#include <QString>

#include <functional>
#include <optional>

namespace spreadsheet {

struct Dialogs {
    // A warning with one button to dismiss it.
    std::function<void(const QString& title, const QString& text)> warn;
    // A file to write, starting from `start`; std::nullopt when the user cancels.
    std::function<std::optional<QString>(const QString& title, const QString& filter, const QString& start)> saveFile;
};

// The one set of hooks of the program. Header-only, so that whoever sets it need not link the component.
inline Dialogs& dialogs()
{
    static Dialogs d;
    return d;
}

}  // namespace spreadsheet
