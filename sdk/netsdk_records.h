/*
 * netsdk_records.h - the parameter records of NETSDK_GetParam / NETSDK_SetParam (included by netsdk.h).
 * The caller allocates, zeroes and fills the record named by each ParamCommand.
 */
#ifndef NETSDK_RECORDS_H
#define NETSDK_RECORDS_H

#include <stdint.h>

/* Building blocks. Integers are int32; items whose values are positions or sizes hold the bit pattern of a
 * 32-bit float (read them with memcpy). */

/* One setting: a read fills all four words, a write sends only "current". */
typedef struct ParamItem {
    int32_t first;
    int32_t second;
    int32_t current;
    int32_t defaultValue;
} ParamItem;

/* Allowed values of the item in front of it: distinct values in the order the camera gave them, at most 32. */
typedef struct ValueList {
    int32_t count;
    int32_t values[32];
    int32_t reserved;
} ValueList;

/* The same with 64 record slots (still at most 32 filled). */
typedef struct ValueList64 {
    int32_t count;
    int32_t values[64];
    int32_t reserved;
} ValueList64;

/* A range setting: item, two further read-only words, allowed values (wire 156 bytes). */
typedef struct ParamRange {
    ParamItem item;
    int32_t extra[2];
    ValueList values;
} ParamRange;

/* A choice setting: item and its allowed values (wire 148 bytes). */
typedef struct ParamChoice {
    ParamItem item;
    ValueList64 values;
} ParamChoice;

/* One time period of a schedule (wire 640 bytes). A write sends the five current values. */
typedef struct ArmingPeriod {
    ParamItem enabled;  /* > 0 in use */
    ParamRange begin;   /* seconds after midnight */
    ParamRange end;     /* seconds after midnight */
    ParamRange repeat;  /* weekday bit mask, bit 0 Sunday .. bit 6 Saturday; 127 every day */
    ParamRange further; /* the arming page sets 1 */
} ArmingPeriod;

#endif /* NETSDK_RECORDS_H */
