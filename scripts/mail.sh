#!/usr/bin/env bash
# Prints, decoded, the e-mails the dev stack's SMTP peer received: envelope, From, To, Subject and
# body of each message. Default folder: the demo's (build/demo-stack/mail).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
DIR=${1:-"$ROOT/build/demo-stack/mail"}
[[ -d $DIR ]] || { echo "mail: no folder $DIR (is the demo running?)" >&2; exit 1; }
shopt -s nullglob
files=("$DIR"/*.eml)
((${#files[@]})) || { echo "mail: no message in $DIR yet"; exit 0; }
/usr/bin/python3 - "${files[@]}" <<'PY'
import email, email.policy, json, os, sys
for path in sys.argv[1:]:
    with open(path, 'rb') as f:
        m = email.message_from_binary_file(f, policy=email.policy.default)
    meta = {}
    envelope = path[:-4] + '.json'
    if os.path.exists(envelope):
        with open(envelope) as f:
            meta = json.load(f)
    print('=' * 78)
    print('arquivo:  ', os.path.basename(path))
    print('envelope: ', meta.get('mail_from', '?'), '->', ', '.join(meta.get('rcpt_tos', [])))
    print('De:       ', m['from'])
    print('Para:     ', m['to'])
    print('Assunto:  ', m['subject'])
    print()
    print(m.get_content().rstrip('\n'))
PY
