#pragma once
#include "core/a/A.h"
