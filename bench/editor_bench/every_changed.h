// A save that changes every entry of the four lists: the editor run
// in-process, its four list pages shown, every entry of their tables
// changed as an administrator's edits would change it (a user's password,
// a mapping's local path, a group's members and their count, a MIME type's
// description), then OK. What that save costs, beside the plain write floor
// (every row of the four lists written anew), is what a save that is all
// change costs.
#pragma once

// The OK of such a save on the hive KELVAD_REGISTRY names, in ms.
double okWithEveryEntryChanged();
