// riridivu - piece-rate and hourly wage program
#include "xzsgkgx.h"
