// riridivu - piece-rate and hourly wage program
#include "qczd.h"
