#pragma once
#include "Mid.h"
