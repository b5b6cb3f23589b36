#pragma once

#include "platform/db/column.h"

#include <string>
#include <string_view>

namespace platform::db {

// A number as a keeper types it, "6,5" or "6.5", checked against the column
// before anything is sent. `stored` is the text to store, with a point
// before the decimals; on a problem it is empty.
struct TypedNumber {
    enum class Problem { None, NotNumber, NotWhole, OutOfRange, TooManyDecimals };
    Problem problem = Problem::None;
    std::string stored;
};
TypedNumber readTypedNumber(std::string_view typed, const Column& column);

// What a refusal of `typed` says, naming the field by `label`.
std::string numberRefusal(const std::string& label, std::string_view typed, const Column& column,
                          TypedNumber::Problem problem);

// A number as the server wrote it, the way a Polish reader writes it: a
// decimal comma. Anything else comes back as it is.
std::string shownNumber(std::string_view stored);

} // namespace platform::db
