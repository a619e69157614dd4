#pragma once

// A transaction on a connection, for changes that must stand or fall together (a delete and
// an insert that replace one row). Commands outside such a scope take effect at once.

class TADOConnection;
struct sqlite3;

// Begins at construction, opening the connection if it is closed: a transaction of its own
// ("BEGIN IMMEDIATE", so that a writer waits for the file at the start rather than failing
// halfway), or a savepoint when a transaction is already open on the connection, so that
// scopes nest. Everything done through the connection meanwhile is part of it, data sets
// opened inside see its rows. Going out of scope without Commit undoes it (back to the
// savepoint when nested). An engine error, at the start or at Commit, raises PlatformError
// with the engine's message; a Commit that fails leaves the transaction open, to be undone.
// Closing the connection undoes an open transaction; a Commit after that raises.
class TTransaction {
public:
    explicit TTransaction(TADOConnection *connection);
    TTransaction(const TTransaction &) = delete;
    TTransaction &operator=(const TTransaction &) = delete;
    ~TTransaction();
    void Commit();

private:
    // Whether the connection still holds the handle the transaction began on (closing the
    // connection ends the transaction).
    bool begunHere() const;
    void run(const char *sql);
    TADOConnection *connection_;
    sqlite3 *db_;
    bool nested_;
    bool done_ = false;
};
