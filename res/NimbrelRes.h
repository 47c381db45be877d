#ifndef NIMBREL_RES_H
#define NIMBREL_RES_H
/* The resource library: the program's small bitmaps (frame pieces, arrows, buttons, the
 * toolbar strip), compiled in, found by numeric identifier or by name. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define NIMBREL_RES_EXPORT __attribute__((visibility("default")))

/* One bitmap. Rows run top to bottom, each padded to a multiple of 4 bytes (stride).
 * 24 bits per pixel: blue, green, red bytes. 1, 4 and 8 bits per pixel: palette indices,
 * the leftmost pixel in the highest bits of its byte; palette entries are 0x00RRGGBB. */
typedef struct NimbrelResBitmap {
  int32_t id;           /* numeric identifier, 0 for a named bitmap */
  const char* name;     /* the name of a named bitmap, else NULL */
  int32_t width;
  int32_t height;
  int32_t bitsPerPixel; /* 1, 4, 8 or 24 */
  int32_t stride;
  const uint8_t* pixels;
  int32_t paletteSize;  /* 0 for 24 bits per pixel */
  const uint32_t* palette;
} NimbrelResBitmap;

/* The file name of this library as loaded (no folder), "" when it cannot be read. */
NIMBREL_RES_EXPORT const char* XQJRes_GetDllName(void);

/* The bitmap with this numeric identifier, or NULL. */
NIMBREL_RES_EXPORT const NimbrelResBitmap* NimbrelRes_FindBitmap(int32_t id);
/* The bitmap with this name (exact, ASCII case ignored), or NULL. */
NIMBREL_RES_EXPORT const NimbrelResBitmap* NimbrelRes_FindNamedBitmap(const char* name);
/* All bitmaps, numeric ones in rising order first: index 0 .. count - 1. */
NIMBREL_RES_EXPORT int32_t NimbrelRes_BitmapCount(void);
NIMBREL_RES_EXPORT const NimbrelResBitmap* NimbrelRes_BitmapAt(int32_t index);

#ifdef __cplusplus
}
#endif

#endif
