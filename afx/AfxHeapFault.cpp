// The requested heap fault: a count of the allocations still to go before it.
#include "afx/AfxHeapFault.h"

namespace {
int g_nAllocationsToFault = 0;  // 0: no fault requested
}  // namespace

void AfxFailAllocation(int nth)
{
    g_nAllocationsToFault = nth > 0 ? nth : 0;
}

bool AfxAllocationFaultDue()
{
    return g_nAllocationsToFault != 0 && --g_nAllocationsToFault == 0;
}
