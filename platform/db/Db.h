#pragma once

// Data sets over SQLite (morvik) or SQLCipher (larkon): the connection, queries, tables,
// fields, parameters and transactions the windows use, under the names the windows know them
// by. One header for the windows; each class has its own.

#include "Connection.h"
#include "DataSet.h"
#include "DataSource.h"
#include "Error.h"
#include "Field.h"
#include "Parameters.h"
#include "Query.h"
#include "Table.h"
#include "Transaction.h"
#include "VariantText.h"
