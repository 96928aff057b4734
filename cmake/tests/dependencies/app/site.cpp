#include "helpers/Site.h"
