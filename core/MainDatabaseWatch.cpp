/*
 * Hands out the process's one watch, made on first use.
 */
#include "MainDatabaseWatch.h"

#include "ProcessLived.h"

MainDatabaseWatch &MainDatabaseWatch::instance()
{
    static const ProcessLived<MainDatabaseWatch> watch(new MainDatabaseWatch);
    return *watch;
}
