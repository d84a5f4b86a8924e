// riridivu - piece-rate and hourly wage program
#include "dchhxx.h"
