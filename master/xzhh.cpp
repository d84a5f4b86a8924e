// riridivu - piece-rate and hourly wage program
#include "xzhh.h"
