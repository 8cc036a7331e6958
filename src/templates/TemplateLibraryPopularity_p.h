#pragma once
// The popularity stores of a library, for the files that read, write or destroy them.
#include "TemplateLibrary.h"

#include <nlohmann/json.hpp>

struct TemplateLibrary::PopularityStores
{
    nlohmann::json localTemporary;
    nlohmann::json local;
    nlohmann::json global;
};
