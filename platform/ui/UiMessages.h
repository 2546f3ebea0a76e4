#pragma once
// Messages and structures of the headless user interface beyond those of win/Window.h: scroll, button,
// edit and slider (trackbar) messages, and the block a WM_HELP message carries.
#include "win/Window.h"
#include "win/wintypes.h"

#define WM_HSCROLL 0x0114
#define BN_CLICKED 0
#define EN_CHANGE 0x0300
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define TBM_GETPOS (WM_USER)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_SETPOS (WM_USER + 5)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TB_THUMBPOSITION 4
#define TB_ENDTRACK 8
#define HELPINFO_WINDOW 0x0001
#ifndef LOWORD
#define LOWORD(l) ((WORD)(((ULONG_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((ULONG_PTR)(l)) >> 16) & 0xffff))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)(((WORD)(l)) | (((DWORD)(WORD)(h)) << 16)))
#endif

struct HELPINFO {
  UINT cbSize;
  int iContextType;
  int iCtrlId;
  HANDLE hItemHandle;
  ULONG_PTR dwContextId;
  POINT MousePos;
};
using LPHELPINFO = HELPINFO*;
