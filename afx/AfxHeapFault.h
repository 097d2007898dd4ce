// A fault of the heap on request, for tests of code that must survive an exhausted heap:
// the program's operator new raises the memory exception at a chosen allocation.
#pragma once

// The nth allocation from now on (1: the next one) raises the memory exception, once;
// 0 cancels a fault not yet raised.
void AfxFailAllocation(int nth);

// Called by operator new on every allocation: true when this one is to fail.
bool AfxAllocationFaultDue();
