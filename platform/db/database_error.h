#pragma once

#include <stdexcept>
#include <string>

namespace platform::db {

// The data layer's one error: its message is what the user will read.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const std::string& message, unsigned serverCode = 0)
        : std::runtime_error(message)
        , serverCode_(serverCode) {}

    // The client library's error number, 0 where none applies.
    unsigned serverCode() const { return serverCode_; }

private:
    unsigned serverCode_;
};

// A change whose row another user changed or deleted since it was read.
class RowChangedError : public DatabaseError {
public:
    RowChangedError() : DatabaseError("The row was changed or deleted by another user") {}
};

// A write that a table's limit keeps out (see Table::WriteLimit).
class WriteRefusedError : public DatabaseError {
public:
    explicit WriteRefusedError(const std::string& message) : DatabaseError(message) {}
};

// A row the dataset lists that the server no longer has: what was held of
// it is all there is, and it is not made up into a whole row.
class RowGoneError : public DatabaseError {
public:
    RowGoneError() : DatabaseError("The row was deleted by another user") {}
};

// A commit whose answer was lost, when whether it took effect could not be
// told: the session that did the work may still commit it.
class OutcomeUnknownError : public DatabaseError {
public:
    OutcomeUnknownError(const std::string& message, unsigned serverCode, unsigned long session)
        : DatabaseError(message, serverCode)
        , session_(session) {}
    unsigned long session() const { return session_; }

private:
    unsigned long session_;
};

} // namespace platform::db
