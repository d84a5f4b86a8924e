// riridivu - piece-rate and hourly wage program
#include "wagesheet.h"
