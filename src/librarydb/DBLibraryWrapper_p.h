#pragma once
// The SQLite helpers and the private state of the index and its search, for code that reads
// back what an index stored.
#include "TemplateIndex_p.h"
#include "TemplateSearch_p.h"
