// The title picture stored to and loaded from a bitmap file through CDib, timed per
// operation, with the file's Read and Write calls counted; and the same bytes moved by three
// plain ReadFile or WriteFile calls, as the floor.
#pragma once
#include <string>
#include <vector>

#include "bench/CTitlePicture.h"

namespace bench {

struct CBmpResults {
    // Milliseconds per operation.
    std::vector<double> load, store, archiveLoad, archiveStore, rawLoad, rawStore;
    // Calls of the file's Read or Write in one operation; -1 when they differed between
    // operations.
    int nLoadReads = -1, nLoadWrites = -1, nStoreReads = -1, nStoreWrites = -1;
    int nArchiveLoadReads = -1, nArchiveStoreWrites = -1;
    // Message boxes that CDib asked for (a refused file or an error): must stay 0.
    int nMessages = 0;
};

// nOperations of each kind on the file fileName (made, and left for people to look at);
// false, with *pError, when a result is not the title picture's.
bool RunBmpBench(const CTitlePicture& picture, const std::string& fileName, int nOperations,
                 CBmpResults* pResults, std::string* pError);

}  // namespace bench
