"""Reads a mail message the way a mail program would and prints what it
found as JSON: header fields (decoded), the text, each attachment's name and
bytes (hex), and every defect the parser noticed."""
import json
import sys
from email import policy
from email.parser import BytesParser

with open(sys.argv[1], "rb") as f:
    msg = BytesParser(policy=policy.default).parse(f)

defects = [type(d).__name__ for d in msg.defects]
text = None
attachments = []
for part in msg.walk():
    defects += [type(d).__name__ for d in part.defects]
    if part.is_multipart():
        continue
    if part.get_content_disposition() == "attachment":
        attachments.append({"name": part.get_filename(),
                            "hex": part.get_payload(decode=True).hex()})
    elif part.get_content_type() == "text/plain":
        text = part.get_content()

print(json.dumps({
    "headers": {k: str(v) for k, v in msg.items() if k != "Date"},
    "date_ok": msg["Date"] is not None and msg["Date"].datetime is not None,
    "text": text,
    "attachments": attachments,
    "defects": defects,
}))
