#!/usr/bin/python3
"""Web peer of the dev stack: the printable page of a service-provision request.

GET /zelmor/prestacao/imprimir.php?id=N answers text/html (UTF-8) with request N read from
the database through the `mariadb` client over its socket: its data, the split of its total among
the fee-receiving centres of its cost centre (share = total x rate / (rate + 100), the rest is
internal cost) and a button that prints the page; an unknown or malformed id gets a small
"Autorização não encontrada" page with status 404, still text/html.
"""
import argparse
import html
import json
import logging
import subprocess
import sys
from datetime import datetime
from http import HTTPStatus
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

PAGE_PATH = "/zelmor/prestacao/imprimir.php"

# The id is spliced in only after it has been parsed as an integer.
REQUEST_SQL = """
SELECT JSON_OBJECT(
  'numero', A.numero_autorizacao, 'data', A.data,
  'empresa', E.nome_empresa, 'responsavel', P.Nome,
  'sigla', A.Sigla, 'centro', A.Descricao_centro,
  'valor', A.valor_total, 'prazo', A.prazo_pagamento,
  'descricao', A.descricao_autorizacao, 'nota', A.num_notafiscal,
  'taxas', (SELECT JSON_ARRAYAGG(JSON_OBJECT('sigla', D.Sigla, 'taxa', T.taxa))
              FROM zelmor.adm_centro_despesa_taxas T
              JOIN zelmor.adm_centro_despesa D ON D.id = T.ID_Centro_Receptor
             WHERE T.ID_Centro_Despesa = A.ID_centrodespesa))
FROM zelmor.VW_AUTORIZACAO A
LEFT JOIN zelmor.ps_empresa E ON E.ID_empresa = A.ID_empresa
LEFT JOIN oxa.oxa_pessoa P ON P.ID_Pessoa = A.ID_pessoa
WHERE A.ID_autorizacao = {id}
LIMIT 1
"""

STYLE = """
body { font-family: "DejaVu Sans", Arial, sans-serif; margin: 2em auto; max-width: 46em;
       color: #222; }
h1 { font-size: 1.3em; border-bottom: 2px solid #444; padding-bottom: .3em; }
h2 { font-size: 1.1em; margin-top: 1.5em; }
table { border-collapse: collapse; width: 100%; }
th, td { text-align: left; vertical-align: top; padding: .45em .6em;
         border-bottom: 1px solid #ccc; white-space: pre-line; }
th { width: 14em; color: #444; font-weight: bold; }
.rodape { margin-top: 2em; font-size: .85em; color: #666; }
button { margin-top: 1.5em; }
@media print { button { display: none; } body { margin: 0; } }
"""


def page(title, body):
    return ("<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n"
            f"<title>{html.escape(title)}</title>\n<style>{STYLE}</style>\n</head>\n"
            f"<body>\n{body}\n</body>\n</html>\n")


def not_found_page():
    return page("Autorização não encontrada",
                "<h1>Autorização não encontrada</h1>\n"
                "<p>Não há autorização de prestação de serviços com este número.</p>")


def error_page():
    return page("Erro", "<h1>Erro ao consultar a autorização</h1>\n"
                        "<p>Tente novamente em alguns instantes.</p>")


def money(value):
    if value is None or value == "":
        return ""
    text = f"{float(value):,.2f}"  # 1,234.56
    return "R$ " + text.replace(",", "#").replace(".", ",").replace("#", ".")


def date(value):
    if not value:
        return ""
    try:
        return datetime.fromisoformat(str(value)).strftime("%d/%m/%Y")
    except ValueError:
        return str(value)


def fee_split(row):
    """(caption, amount) lines: internal cost, one per receiving centre, total."""
    total = float(row.get("valor") or 0)
    rates = row.get("taxas") or []
    if isinstance(rates, str):  # a subquery's JSON may arrive as text
        rates = json.loads(rates)
    shares = []
    for rate in rates:
        taxa = float(rate.get("taxa") or 0)
        share = total * taxa / (taxa + 100) if taxa > -100 else 0.0
        shares.append((f"{rate.get('sigla') or ''} ({taxa:g}%)", share))
    return ([("Custo Interno", total - sum(s for _, s in shares))] + shares
            + [("Valor Total", total)])


def request_page(row):
    centre = " - ".join(str(row[k]) for k in ("sigla", "centro") if row.get(k))
    fields = [
        ("Número da autorização", row.get("numero")),
        ("Data", date(row.get("data"))),
        ("Empresa contratada", row.get("empresa")),
        ("Responsável", row.get("responsavel")),
        ("Centro de despesa", centre),
        ("Valor total", money(row.get("valor"))),
        ("Prazo de pagamento", row.get("prazo")),
        ("Descrição do serviço", row.get("descricao")),
        ("Nota fiscal", row.get("nota")),
    ]
    rows = "\n".join(
        f"<tr><th>{html.escape(label)}</th><td>{html.escape(str(value or ''))}</td></tr>"
        for label, value in fields)
    split = "\n".join(
        f"<tr><th>{html.escape(label)}</th><td>{html.escape(money(value))}</td></tr>"
        for label, value in fee_split(row))
    number = str(row.get("numero") or "")
    body = ("<h1>Autorização de Prestação de Serviços Nº " + html.escape(number) + "</h1>\n"
            f"<table>\n{rows}\n</table>\n"
            f"<h2>Rateio de taxas</h2>\n<table>\n{split}\n</table>\n"
            "<p class=\"rodape\">Sistema Zelmor WEB</p>\n"
            "<button type=\"button\" onclick=\"window.print()\">Imprimir</button>")
    return page("Autorização " + number, body)


class Database:
    def __init__(self, socket_path, user):
        self.command = ["mariadb", "--no-defaults", "--protocol=socket", "--socket", socket_path,
                        "--user", user, "--default-character-set=utf8mb4",
                        "--batch", "--raw", "--skip-column-names"]

    def request(self, request_id):
        """The request as a dict, or None when there is no such request."""
        sql = REQUEST_SQL.format(id=int(request_id))
        done = subprocess.run(self.command + ["--execute", sql], capture_output=True,
                              timeout=15, check=False)
        if done.returncode != 0:
            raise RuntimeError(done.stderr.decode("utf-8", "replace").strip())
        out = done.stdout.decode("utf-8").strip()
        return json.loads(out) if out else None


def parse_id(query):
    values = parse_qs(query, keep_blank_values=True).get("id", [])
    if len(values) != 1:
        return None
    text = values[0].strip()
    if not text.isascii() or not text.isdigit() or len(text) > 10:
        return None
    return int(text)


class Handler(BaseHTTPRequestHandler):
    database = None
    server_version = "dev-stack-web"

    def do_GET(self):
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    def answer(self, send_body):
        url = urlsplit(self.path)
        status, text = HTTPStatus.NOT_FOUND, not_found_page()
        request_id = parse_id(url.query) if url.path == PAGE_PATH else None
        if request_id is not None:
            try:
                row = self.database.request(request_id)
                if row is not None:
                    status, text = HTTPStatus.OK, request_page(row)
            except Exception as error:  # the page says so; the log keeps the reason
                logging.error("request %s: %s", request_id, error)
                status, text = HTTPStatus.INTERNAL_SERVER_ERROR, error_page()
        body = text.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if send_body:
            self.wfile.write(body)

    def log_message(self, fmt, *args):
        logging.info("%s %s", self.address_string(), fmt % args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--db-socket", required=True)
    parser.add_argument("--db-user", default="root")
    args = parser.parse_args()

    logging.basicConfig(stream=sys.stdout, level=logging.INFO,
                        format="%(asctime)s web %(levelname)s %(message)s")
    Handler.database = Database(args.db_socket, args.db_user)
    server = ThreadingHTTPServer((args.host, args.port), Handler)
    logging.info("listening on %s:%d", args.host, args.port)
    server.serve_forever()


if __name__ == "__main__":
    main()
