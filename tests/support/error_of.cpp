/*
 * Runs an action and gives its database error as text; exceptions of other types pass through.
 */
#include "tests/support/error_of.h"

#include "platform/db/database_error.h"

namespace test_support {

std::string errorOf(const std::function<void()>& action, unsigned* code) {
    try {
        action();
    } catch (const platform::db::DatabaseError& e) {
        if (code)
            *code = e.serverCode();
        return e.what();
    }
    // `code` keeps its old value here.
    return "no error";
}

} // namespace test_support
