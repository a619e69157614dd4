#include "platform/db/Transaction.h"

#include "platform/db/Connection.h"
#include "platform/db/DbEngine.h"

using namespace dbengine;

namespace {

sqlite3 *openHandle(TADOConnection *connection)
{
    connection->Open();
    return connection->handle();
}

}  // namespace

TTransaction::TTransaction(TADOConnection *connection)
    : connection_(connection), db_(openHandle(connection)), nested_(!sqlite3_get_autocommit(db_))
{
    run(nested_ ? "SAVEPOINT platform_transaction" : "BEGIN IMMEDIATE");
}

TTransaction::~TTransaction()
{
    // Closing the connection has already undone the transaction.
    if (done_ || !begunHere())
        return;
    // Undoing cannot fail in a way the caller could act on; an engine that has already
    // rolled the transaction back (after a full disk, say) refuses these harmlessly.
    if (nested_) {
        sqlite3_exec(db_, "ROLLBACK TO platform_transaction", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "RELEASE platform_transaction", nullptr, nullptr, nullptr);
    } else {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void TTransaction::Commit()
{
    if (!begunHere())
        throw PlatformError(QStringLiteral("cannot commit - no transaction is active"));
    run(nested_ ? "RELEASE platform_transaction" : "COMMIT");
    done_ = true;
}

bool TTransaction::begunHere() const
{
    return connection_->handle() == db_;
}

void TTransaction::run(const char *sql)
{
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw engineError(db_);
}
