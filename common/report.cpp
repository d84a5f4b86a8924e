// riridivu - piece-rate and hourly wage program
#include "report.h"
