#pragma once

// Controls bound to a data set through a TDataSource: grid, memo, edit, lookup list and
// navigator, and the hidden list box. A hidden grid, memo, edit or navigator does not make its
// data set read rows it has not read yet (see TDataSet::Open): it shows them once it is shown.
// The lookup list reads its rows when bound or reread, shown or not.

#include "platform/widgets/Controls.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbListBox.h"
#include "platform/widgets/DbLookupListBox.h"
#include "platform/widgets/DbMemo.h"
#include "platform/widgets/DbNavigator.h"
#include "platform/widgets/FieldBinding.h"
#include "platform/core/StringList.h"
