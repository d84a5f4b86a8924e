// riridivu - piece-rate and hourly wage program
#include "xgsgkgx.h"
