/* Simple MAPI's C interface: the records, flags, result codes and function
 * types that a mail provider library exports and that the program calls.
 * Written from the published layout; C and C++ both include it, because the
 * provider library we ship keeps a plain C ABI.
 *
 * Widths matter: in the published interface ULONG is a 32-bit integer and
 * handles are pointer-sized. On 64-bit Linux `unsigned long` is 64 bits, so
 * the fixed-width types are used and the record sizes are pinned below. */
#ifndef QBX_MAIL_SIMPLEMAPI_H
#define QBX_MAIL_SIMPLEMAPI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t ULONG;
typedef uint32_t FLAGS;
typedef uintptr_t ULONG_PTR;
typedef ULONG_PTR LHANDLE;
typedef char* LPSTR;
typedef void* LPVOID;

typedef struct {
  ULONG ulReserved;   /* zero */
  ULONG flFlags;      /* MAPI_OLE, MAPI_OLE_STATIC or zero for a data file */
  ULONG nPosition;    /* character position in the text, or 0xFFFFFFFF */
  LPSTR lpszPathName; /* full path of the file to attach */
  LPSTR lpszFileName; /* name the recipient sees; none means the path's name */
  LPVOID lpFileType;  /* reserved: none */
} MapiFileDesc, *lpMapiFileDesc;

typedef struct {
  ULONG ulReserved;   /* zero */
  ULONG ulRecipClass; /* MAPI_ORIG, MAPI_TO, MAPI_CC or MAPI_BCC */
  LPSTR lpszName;     /* display name */
  LPSTR lpszAddress;  /* address, may be none */
  ULONG ulEIDSize;    /* size of the entry identifier in bytes */
  LPVOID lpEntryID;   /* the provider's own identifier of the recipient */
} MapiRecipDesc, *lpMapiRecipDesc;

typedef struct {
  ULONG ulReserved; /* zero */
  LPSTR lpszSubject;
  LPSTR lpszNoteText;     /* the message text */
  LPSTR lpszMessageType;  /* none for an ordinary message */
  LPSTR lpszDateReceived; /* "YYYY/MM/DD HH:MM" when reading; none to send */
  LPSTR lpszConversationID;
  FLAGS flFlags; /* MAPI_UNREAD, MAPI_RECEIPT_REQUESTED, MAPI_SENT */
  lpMapiRecipDesc lpOriginator;
  ULONG nRecipCount;
  lpMapiRecipDesc lpRecips;
  ULONG nFileCount;
  lpMapiFileDesc lpFiles;
} MapiMessage, *lpMapiMessage;

#if defined(__x86_64__)
#ifdef __cplusplus
static_assert(sizeof(MapiFileDesc) == 40, "MapiFileDesc layout");
static_assert(sizeof(MapiRecipDesc) == 40, "MapiRecipDesc layout");
static_assert(sizeof(MapiMessage) == 96, "MapiMessage layout");
#else
_Static_assert(sizeof(MapiFileDesc) == 40, "MapiFileDesc layout");
_Static_assert(sizeof(MapiRecipDesc) == 40, "MapiRecipDesc layout");
_Static_assert(sizeof(MapiMessage) == 96, "MapiMessage layout");
#endif
#endif

/* Recipient classes. */
#define MAPI_ORIG 0
#define MAPI_TO 1
#define MAPI_CC 2
#define MAPI_BCC 3

/* Flags of the calls. */
#define MAPI_LOGON_UI 0x00000001u
#define MAPI_NEW_SESSION 0x00000002u
#define MAPI_DIALOG 0x00000008u
#define MAPI_UNREAD_ONLY 0x00000020u
#define MAPI_ENVELOPE_ONLY 0x00000040u
#define MAPI_PEEK 0x00000080u
#define MAPI_GUARANTEE_FIFO 0x00000100u
#define MAPI_BODY_AS_FILE 0x00000200u
#define MAPI_AB_NOMODIFY 0x00000400u
#define MAPI_SUPPRESS_ATTACH 0x00000800u
#define MAPI_FORCE_DOWNLOAD 0x00001000u
#define MAPI_LONG_MSGID 0x00004000u

/* Message flags. */
#define MAPI_UNREAD 0x00000001u
#define MAPI_RECEIPT_REQUESTED 0x00000002u
#define MAPI_SENT 0x00000004u

/* File flags. */
#define MAPI_OLE 0x00000001u
#define MAPI_OLE_STATIC 0x00000002u

/* A file record's position when the file is not placed inside the text. */
#define MAPI_NO_POSITION 0xFFFFFFFFu

/* Result codes. 7 is not assigned. */
#define SUCCESS_SUCCESS 0
#define MAPI_USER_ABORT 1
#define MAPI_E_USER_ABORT 1
#define MAPI_E_FAILURE 2
#define MAPI_E_LOGON_FAILURE 3
#define MAPI_E_LOGIN_FAILURE 3
#define MAPI_E_DISK_FULL 4
#define MAPI_E_INSUFFICIENT_MEMORY 5
#define MAPI_E_ACCESS_DENIED 6
#define MAPI_E_TOO_MANY_SESSIONS 8
#define MAPI_E_TOO_MANY_FILES 9
#define MAPI_E_TOO_MANY_RECIPIENTS 10
#define MAPI_E_ATTACHMENT_NOT_FOUND 11
#define MAPI_E_ATTACHMENT_OPEN_FAILURE 12
#define MAPI_E_ATTACHMENT_WRITE_FAILURE 13
#define MAPI_E_UNKNOWN_RECIPIENT 14
#define MAPI_E_BAD_RECIPTYPE 15
#define MAPI_E_NO_MESSAGES 16
#define MAPI_E_INVALID_MESSAGE 17
#define MAPI_E_TEXT_TOO_LARGE 18
#define MAPI_E_INVALID_SESSION 19
#define MAPI_E_TYPE_NOT_SUPPORTED 20
#define MAPI_E_AMBIGUOUS_RECIPIENT 21
#define MAPI_E_AMBIG_RECIP 21
#define MAPI_E_MESSAGE_IN_USE 22
#define MAPI_E_NETWORK_FAILURE 23
#define MAPI_E_INVALID_EDITFIELDS 24
#define MAPI_E_INVALID_RECIPS 25
#define MAPI_E_NOT_SUPPORTED 26
#define MAPI_E_UNICODE_NOT_SUPPORTED 27

/* The entry points, as looked up by name in the provider library. */
typedef ULONG (*LPMAPISENDMAIL)(LHANDLE lhSession, ULONG_PTR ulUIParam, lpMapiMessage lpMessage, FLAGS flFlags,
                                ULONG ulReserved);
typedef ULONG (*LPMAPIRESOLVENAME)(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszName, FLAGS flFlags,
                                   ULONG ulReserved, lpMapiRecipDesc* lppRecip);
typedef ULONG (*LPMAPIFREEBUFFER)(LPVOID pv);

/* The same entry points as a provider library defines them. */
ULONG MAPISendMail(LHANDLE lhSession, ULONG_PTR ulUIParam, lpMapiMessage lpMessage, FLAGS flFlags, ULONG ulReserved);
ULONG MAPIResolveName(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszName, FLAGS flFlags, ULONG ulReserved,
                      lpMapiRecipDesc* lppRecip);
ULONG MAPIFreeBuffer(LPVOID pv);

#ifdef __cplusplus
}
#endif

#endif /* QBX_MAIL_SIMPLEMAPI_H */
