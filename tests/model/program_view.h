#pragma once

#include "tests/model/catalogue.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace platform::db {
class DataSet;
}

namespace model {

// The running program's datasets and editor controls, by the tables and
// columns they show. Everything is looked up afresh: the program is ended
// and started again during a run.
platform::db::DataSet* dataSetOf(const std::string& table); // null: no program
bool editing(const platform::db::DataSet* set);             // edit or insert
// The key of the current row; none while inserting or without a row.
std::optional<Key> currentKey(const std::string& table);
Value fieldValue(const std::string& table, const std::string& column);
// The keys of the rows a dataset holds, in its order.
std::vector<Key> heldKeys(const std::string& table);
// The rows of the description list, in its order.
std::vector<Key> listedKeys();
std::optional<Key> listRow();

enum class ControlKind { Edit, Memo, CheckBox, Radio };

struct Control {
    const char* widget;
    const char* table;
    const char* column;
    ControlKind kind;
    bool dictionary = false; // on the dictionaries window
};

const std::vector<Control>& controls();

// The editor's four lookups of the description and the column each sets.
struct LookupControl {
    const char* widget;
    const char* column;
};
const std::vector<LookupControl>& lookupControls();

// A detail list of the editor: its table and the widgets that show it.
struct DetailList {
    const char* table;
    const char* edit;
    const char* column;
    const char* navigator;
    const char* grid;
    int page; // 0..3
};
const std::vector<DetailList>& detailLists();
QWidget* widgetOf(const Control& control);
// What a control shows: the text, or for a check box or radio group the
// value it stands for ("1", "0", "" for none or greyed).
std::string shownBy(const Control& control);

std::string toStd(const QString& text);

} // namespace model
