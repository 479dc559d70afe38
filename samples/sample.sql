-- A small shop: categories, products with prices and pictures, customers,
-- their orders with dates, and a view of what each order is worth.
PRAGMA foreign_keys = ON;

CREATE TABLE categories (
    category_id   INTEGER PRIMARY KEY,
    category_name VARCHAR(50) NOT NULL UNIQUE,
    description   TEXT
);

CREATE TABLE products (
    product_id    INTEGER PRIMARY KEY,
    category_id   INTEGER NOT NULL REFERENCES categories (category_id),
    product_name  VARCHAR(80) NOT NULL,
    unit_price    DECIMAL(10, 2) NOT NULL DEFAULT 0,
    discontinued  BOOLEAN NOT NULL DEFAULT 0,
    picture       BLOB,
    notes         TEXT
);

CREATE TABLE customers (
    customer_id   INTEGER PRIMARY KEY,
    company_name  VARCHAR(80) NOT NULL,
    contact_name  VARCHAR(60),
    email         VARCHAR(120),
    city          VARCHAR(40),
    created_at    DATETIME NOT NULL
);

CREATE TABLE orders (
    order_id      INTEGER PRIMARY KEY,
    customer_id   INTEGER NOT NULL REFERENCES customers (customer_id),
    order_date    DATE NOT NULL,
    shipped_at    DATETIME,
    freight       DECIMAL(10, 2) NOT NULL DEFAULT 0
);

CREATE TABLE order_items (
    order_id      INTEGER NOT NULL REFERENCES orders (order_id),
    product_id    INTEGER NOT NULL REFERENCES products (product_id),
    quantity      INTEGER NOT NULL DEFAULT 1,
    unit_price    DECIMAL(10, 2) NOT NULL,
    PRIMARY KEY (order_id, product_id)
);

CREATE VIEW order_totals AS
    SELECT o.order_id, c.company_name, o.order_date,
           SUM(i.quantity * i.unit_price) + o.freight AS total
    FROM orders o
    JOIN customers c ON c.customer_id = o.customer_id
    JOIN order_items i ON i.order_id = o.order_id
    GROUP BY o.order_id, c.company_name, o.order_date, o.freight;

INSERT INTO categories VALUES
    (1, 'Beverages', 'Soft drinks, coffees and teas'),
    (2, 'Bakery', 'Bread, cakes and biscuits'),
    (3, 'Dairy', 'Cheeses and milk');

INSERT INTO products VALUES
    (1, 1, 'Green tea', 4.50, 0, X'89504E470D0A1A0A', 'Loose leaf, 100 g'),
    (2, 1, 'Espresso beans', 12.90, 0, NULL, 'Dark roast, 500 g'),
    (3, 2, 'Rye bread', 3.20, 0, NULL, NULL),
    (4, 2, 'Almond biscuits', 5.75, 1, X'FFD8FFE000104A464946', 'Seasonal'),
    (5, 3, 'Goat cheese', 8.40, 0, NULL, 'Keep refrigerated');

INSERT INTO customers VALUES
    (1, 'Harbour Deli', 'Mira Olsen', 'mira@harbour.example', 'Bergen', '2024-01-15 09:30:00'),
    (2, 'Corner Café', 'Tom Reyes', 'tom@corner.example', 'Lisbon', '2024-02-03 14:05:00'),
    (3, 'Hill Street Market', 'Ana Kovač', NULL, 'Zagreb', '2024-03-21 11:45:00');

INSERT INTO orders VALUES
    (1, 1, '2024-04-02', '2024-04-03 08:00:00', 6.50),
    (2, 2, '2024-04-05', NULL, 0),
    (3, 1, '2024-04-09', '2024-04-10 16:30:00', 4.00);

INSERT INTO order_items VALUES
    (1, 1, 10, 4.50), (1, 3, 5, 3.20),
    (2, 2, 3, 12.90),
    (3, 5, 4, 8.40), (3, 4, 2, 5.75);
