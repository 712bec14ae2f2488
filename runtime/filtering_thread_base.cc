/*
 * Calls StopAndWait while this class's own members still exist.
 */
#include "runtime/filtering_thread_base.h"

FilteringThreadBase::~FilteringThreadBase() { StopAndWait(); }
