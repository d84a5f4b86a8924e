// riridivu - piece-rate and hourly wage program
#include "xgjzgx.h"
