/*
 * Turns what a data source announces into lines of text that a test can compare in order. A
 * RecordingLink hears the source as an attached link does, while recordEvents() takes the source's
 * own two handlers; both write the same format, so one shared log shows how the two interleave.
 * The log is held by reference and must outlive the link and the handlers.
 */
#pragma once

#include "platform/db/data_set.h"
#include "platform/db/data_source.h"

#include <string>
#include <vector>

namespace test_support {

inline const char* stateName(platform::db::DataSetState s) {
    using platform::db::DataSetState;
    switch (s) {
    case DataSetState::Inactive:
        return "inactive";
    case DataSetState::Browse:
        return "browse";
    case DataSetState::Edit:
        return "edit";
    case DataSetState::Insert:
        return "insert";
    }
    return "?";
}

// A link that writes down what it hears, as "who:state:browse" or
// "who:data" / "who:data:field".
class RecordingLink : public platform::db::DataLink {
public:
    RecordingLink(std::vector<std::string>& log, std::string who, bool detail = false)
        : log_(log)
        , who_(std::move(who))
        , detail_(detail) {}
    bool isDetailLink() const override { return detail_; }
    void stateChanged() override {
        log_.push_back(who_ + ":state:" + stateName(dataSource()->state()));
    }
    void dataChanged(platform::db::Field* field) override {
        log_.push_back(who_ + ":data" + (field ? ":" + field->name() : ""));
    }

private:
    std::vector<std::string>& log_;
    std::string who_;
    bool detail_;
};

// Records a data source's own two events into `log`.
inline void recordEvents(platform::db::DataSource& source, std::vector<std::string>& log,
                         const std::string& who) {
    // Assigning replaces a handler set earlier. The name is copied into the handler, the log is
    // not.
    source.onStateChange = [&log, who](platform::db::DataSource& s) {
        log.push_back(who + ":state:" + stateName(s.state()));
    };
    source.onDataChange = [&log, who](platform::db::DataSource&, platform::db::Field* f) {
        log.push_back(who + ":data" + (f ? ":" + f->name() : ""));
    };
}

} // namespace test_support
