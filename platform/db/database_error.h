#pragma once

#include <stdexcept>
#include <string>

namespace platform::db {

// The data layer's one error: its message is what the user will read.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const std::string& message, unsigned serverCode = 0)
        : std::runtime_error(message)
        , message_(message)
        , serverCode_(serverCode) {}

    // The whole message: what() ends at a NUL, which a quoted value may hold.
    const std::string& message() const { return message_; }
    // The client library's error number, 0 where none applies.
    unsigned serverCode() const { return serverCode_; }

private:
    std::string message_;
    unsigned serverCode_;
};

// The message of any error, whole where it is the data layer's.
inline std::string messageOf(const std::exception& error) {
    if (const auto* own = dynamic_cast<const DatabaseError*>(&error))
        return own->message();
    return error.what();
}

class DataSet;

// A change whose row another user changed or deleted since it was read.
// The dataset whose post it refused names itself on the way out, so that
// the keeper can be asked what to do with the edit it keeps. With a server
// code, the server itself rolled the change back for another one made at
// the same time (a cluster's certification, a deadlock): the row may still
// be there.
class RowChangedError : public DatabaseError {
public:
    explicit RowChangedError(bool deleted = false, unsigned serverCode = 0)
        : DatabaseError(deleted ? "Ten wpis usunął w międzyczasie inny użytkownik - Twoje "
                                  "zmiany nie zostały zapisane"
                                : "Ten wpis zmienił w międzyczasie inny użytkownik - Twoje "
                                  "zmiany nie zostały zapisane",
                        serverCode)
        , deleted_(deleted) {}
    bool deleted() const { return deleted_; }
    DataSet* dataSet() const { return dataSet_; }
    void setDataSet(DataSet* dataSet) { dataSet_ = dataSet; }

private:
    bool deleted_;
    DataSet* dataSet_ = nullptr;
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
    RowGoneError() : DatabaseError("Ten wpis usunął w międzyczasie inny użytkownik") {}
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
