"""The unique addresses of an mbox's To and Cc fields (by canonical key), one a line."""
import sys
import recipline

seen = {}
for message in recipline.messages(sys.argv[1]):
    for r in message.recipients("To", "Cc"):
        if r.address:
            seen.setdefault(r.canonical, r.address)
print("\n".join(sorted(seen.values())))
