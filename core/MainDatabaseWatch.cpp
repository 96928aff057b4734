#include "MainDatabaseWatch.h"

MainDatabaseWatch &MainDatabaseWatch::instance()
{
    static MainDatabaseWatch watch;
    return watch;
}
