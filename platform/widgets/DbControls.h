#pragma once

// Controls bound to a data set through a TDataSource: grid, memo, edit, lookup list and
// navigator, and the hidden list box. A hidden grid, memo, edit or navigator does not make its
// data set read rows it has not read yet (see TDataSet::Open): it shows them once it is shown.
// The lookup list reads its rows when bound or reread, shown or not.

#include "Controls.h"
#include "DbEdit.h"
#include "DbGrid.h"
#include "DbListBox.h"
#include "DbLookupListBox.h"
#include "DbMemo.h"
#include "DbNavigator.h"
#include "FieldBinding.h"
#include "StringList.h"
