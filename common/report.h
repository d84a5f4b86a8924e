// riridivu - piece-rate and hourly wage program
#pragma once
