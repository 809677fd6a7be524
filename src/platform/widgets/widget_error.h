#pragma once
// Failures of the platform widgets. They carry the number the callers' error handling expects from the
// controls these widgets stand in for (a key already present, an element not found, an index out of
// range), so the core's handler can report them like any other run-time error.
#include <QString>
#include <stdexcept>

namespace widget_errors {
inline constexpr long kInvalidCall = 5;          // a key that the collection does not hold
inline constexpr long kOutOfRange = 9;           // a position outside the collection
inline constexpr long kDuplicateKey = 457;       // a key already used in the collection
inline constexpr long kElementNotFound = 35601;  // a tree node (or parent) that does not exist
inline constexpr long kKeyNotUnique = 35602;     // a tree node key already used in the tree
inline constexpr long kExportFailed = 75;        // the export file could not be written
}  // namespace widget_errors

class WidgetError : public std::runtime_error {
public:
    WidgetError(long number, const QString& description)
        : std::runtime_error(description.toStdString()),
          number_(number),
          description_(description)
    {
    }
    long number() const { return number_; }
    const QString& description() const { return description_; }

private:
    long number_;
    QString description_;
};
