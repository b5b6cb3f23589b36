#pragma once

#include <QString>

namespace platform::db {
class DataSet;
class RowChangedError;
} // namespace platform::db

namespace platform::ui {

// A post refused because another user changed or deleted the row since it
// was read. The keeper chooses: show what is stored now (the edit dropped),
// store the edit over it (knowingly: the next change stored meanwhile is
// still caught), or go on editing and decide later (the edit stays pending).
// A deleted row cannot be stored over.
class RowConflict {
public:
    static RowConflict of(const db::RowChangedError& error);

    // Asks, in the application's box, and does what was chosen; an error of
    // that goes to the error box (a new conflict asks again).
    void ask() const;

private:
    db::DataSet* dataSet_ = nullptr;
    bool deleted_ = false;
    QString message_;
};

} // namespace platform::ui
