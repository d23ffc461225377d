-- Adds 100,000 pending requests (both approvals given, not settled) to a database loaded with
-- db/schema.sql and db/demo.sql, to measure the pending list and the screens built on it.
--   mariadb < bench/data/pendentes.sql
-- Companies, requesters (people who are not operators) and productive centres are taken in turn
-- from the rows already there; dates spread over the last five years; about 70 % have no invoice
-- yet, 10 % an empty (cancelled) one and 20 % an invoice number; 1 % have no value yet.

SET NAMES utf8mb4 COLLATE utf8mb4_unicode_ci;
USE zelmor;

SET @agora = NOW();
-- Sizes of the pick lists, so that each list is reached by key from the sequence number.
SET @n_empresas = (SELECT COUNT(*) FROM zelmor.ps_empresa);
SET @n_pessoas  = (SELECT COUNT(*) FROM oxa.oxa_pessoa
                    WHERE ID_Pessoa NOT IN (SELECT ID_pessoa FROM zelmor.ps_operador WHERE ID_pessoa IS NOT NULL));
SET @n_centros  = (SELECT COUNT(*) FROM zelmor.adm_centro_despesa WHERE Tipo = 'CENTRO PRODUTIVO');

START TRANSACTION;

INSERT INTO zelmor.ps_autoriza
       (numero_autorizacao, data, ID_empresa, ID_pessoa, ID_centrodespesa, nome_contato, tp_contato, contato,
        unidade_executora, prazo_pagamento, descricao_autorizacao, valor_total, valor_centro,
        autoriza_chefe_centro, autoriza_chefe_departamento, num_notafiscal, baixa)
SELECT CONCAT(LPAD(S.seq, 6, '0'), '/', YEAR(S.data)),
       S.data,
       E.ID_empresa,
       P.ID_Pessoa,
       C.id,
       ELT(1 + E.k MOD 8, 'Eng. Roberto Salles', 'Sra. Irene Bastos', 'Sr. Anísio Coutinho', 'Dra. Vânia Rezende',
           'Eng.ª Lúcia Prates', 'Sr. Geraldo Pimenta', 'Sra. Débora Kühn', 'Sr. Wellington Faria'),
       IF(S.seq MOD 4 = 0, 5, 6),
       IF(S.seq MOD 4 = 0,
          CONCAT('(', 11 + S.seq MOD 88, ') 3', LPAD(S.seq MOD 1000, 3, '0'), '-', LPAD(S.seq MOD 10000, 4, '0')),
          CONCAT(ELT(1 + S.seq MOD 5, 'compras', 'laboratorio', 'qualidade', 'engenharia', 'financeiro'),
                 '@', SUBSTRING_INDEX(E.site, 'www.', -1))),
       C.Descricao_centro,
       ELT(1 + S.seq MOD 5, '30 dias após a emissão da nota fiscal', 'À vista', '15 dias', '45 dias',
           'Duas parcelas: 50% na assinatura e 50% na entrega'),
       CONCAT(ELT(1 + C.k MOD 8,
                  'Ensaios de resistência à compressão em corpos de prova de concreto',
                  'Sondagens a percussão (SPT) e relatório geotécnico para fundações',
                  'Ensaio de tração e dobramento em barras de aço',
                  'Calibração de instrumentos de medição com emissão de certificados',
                  'Análises físico-químicas de água bruta e tratada',
                  'Determinação de resíduos por cromatografia líquida de alta eficiência',
                  'Desenvolvimento de módulo de software e integração com sistemas legados',
                  'Consultoria em inovação e propriedade intelectual'),
              ' — lote ', S.seq MOD 500 + 1, ' com ', 2 + S.seq MOD 58, ' amostras.',
              IF(S.seq MOD 3 = 0,
                 CONCAT(CHAR(10), 'Inclui relatório técnico assinado pelo responsável e devolução do material ',
                        'remanescente em até ', 5 + S.seq MOD 25, ' dias úteis após a conclusão dos ensaios.'),
                 '')),
       S.valor,
       ROUND(S.valor * C.fator, 2),
       'S', 'S',
       CASE WHEN S.seq MOD 10 < 7 THEN NULL
            WHEN S.seq MOD 10 = 7 THEN ''
            ELSE LPAD(100000 + S.seq, 6, '0') END,
       'N'
  FROM (SELECT seq,
               @agora - INTERVAL ((seq * 7919) MOD (5 * 365 * 24 * 60)) MINUTE AS data,
               IF(seq MOD 100 = 0, NULL, ROUND(150 + ((seq * 104729) MOD 4985000) / 100, 2)) AS valor
          FROM seq_1_to_100000) S
  JOIN (SELECT ID_empresa, site,
               ROW_NUMBER() OVER (ORDER BY ID_empresa) - 1 AS k
          FROM zelmor.ps_empresa) E
    ON E.k = S.seq MOD @n_empresas
  JOIN (SELECT ID_Pessoa,
               ROW_NUMBER() OVER (ORDER BY ID_Pessoa) - 1 AS k
          FROM oxa.oxa_pessoa
         WHERE ID_Pessoa NOT IN (SELECT ID_pessoa FROM zelmor.ps_operador WHERE ID_pessoa IS NOT NULL)) P
    ON P.k = (S.seq * 7 + 3) MOD @n_pessoas
  JOIN (SELECT D.id, D.Descricao_centro,
               ROW_NUMBER() OVER (ORDER BY D.id) - 1 AS k,
               1 - COALESCE((SELECT SUM(T.taxa / (T.taxa + 100))
                               FROM zelmor.adm_centro_despesa_taxas T
                              WHERE T.ID_Centro_Despesa = D.id), 0) AS fator
          FROM zelmor.adm_centro_despesa D
         WHERE D.Tipo = 'CENTRO PRODUTIVO') C
    ON C.k = (S.seq * 13 + S.seq DIV 7) MOD @n_centros;

COMMIT;

ANALYZE TABLE zelmor.ps_autoriza;
