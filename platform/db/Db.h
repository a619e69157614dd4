#pragma once

// Data sets over SQLite (morvik) or SQLCipher (larkon): the connection, queries, tables,
// fields, parameters and transactions the windows use, under the names the windows know them
// by. One header for the windows; each class has its own.

#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/core/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Parameters.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/TableKey.h"
#include "platform/db/Transaction.h"
#include "platform/db/VariantText.h"
