namespace Tarnwell.Lang.Simulations.Auto {
	public class Model1 : object, Tarnwell.Lang.Simulations.SimulationModel {
		public Tarnwell.Lang.Simulations.SimulationParameterCollection Parameters {
			get {
				return this.parameters;
			}
		}

		private Tarnwell.Lang.Simulations.SimulationParameterCollection parameters = new Tarnwell.Lang.Simulations.SimulationParameterCollection(new Tarnwell.Lang.Simulations.SimulationParameter[0]);

		public Tarnwell.Lang.Simulations.SimulationIterator Simulate(Tarnwell.Lang.Simulations.SimulationRun run) {
			return this.Simulate(run, this.parameters);
		}

		public Tarnwell.Lang.Simulations.SimulationIterator Simulate(Tarnwell.Lang.Simulations.SimulationRun run, Tarnwell.Lang.Simulations.SimulationParameterCollection pars) {

			if ((run.Context.Method == Tarnwell.Lang.Simulations.SimulationMethod.Euler)) {
				return new EulerProcess(run, pars);
			} else {
				if ((run.Context.Method == Tarnwell.Lang.Simulations.SimulationMethod.RungeKutta2)) {
					return new RK2Process(run, pars);
				} else {
					if ((run.Context.Method == Tarnwell.Lang.Simulations.SimulationMethod.RungeKutta4)) {
						return new RK4Process(run, pars);
					} else {
						throw new System.ArgumentException();
					}
				}
			}
		}

		public void Dispose() {
		}

		public class EulerProcess : object, Tarnwell.Lang.Simulations.SimulationIterator {
			private double var1;

			private double var2;

			private double var3;

			private double var4;

			private int var5;

			private double var6;

			private double var7;

			private double var8;

			private double var8K1;

			private double var9;

			private int var10;

			private double var11;

			private double var12;

			private double var12K1;

			private double var13;

			private int var14;

			private double var15;

			private double var16;

			private double var16K1;

			private double var17;

			private int var18;

			private double var19;

			private double var20;

			private int var21;

			private double var22D;

			private double var22N3;

			private double var22K1N3;

			private double var22N2;

			private double var22K1N2;

			private double var22;

			private double var22K1;

			private int var23;

			private int var24;

			private Tarnwell.Lang.Simulations.SimulationRun run;

			private double mint;

			private double maxt;

			private double limitt;

			private double t;

			private double dt;

			private bool started;

			private Tarnwell.Lang.Simulations.SimulationConstantCollection constants;

			private Tarnwell.Lang.Simulations.SimulationVariableCollection variables;

			private Tarnwell.Lang.Simulations.SimulationTableCollection tables;

			private Tarnwell.Lang.Simulations.SimulationFunctionCollection functions;

			public Tarnwell.Lang.Simulations.SimulationRun Run {
				get {
					return this.run;
				}
			}

			public double MinTime {
				get {
					return this.mint;
				}
			}

			public double MaxTime {
				get {
					return this.maxt;
				}
			}

			public double DTime {
				get {
					return this.dt;
				}
			}

			public double Time {
				get {
					return this.t;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationConstantCollection Constants {
				get {
					return this.constants;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationVariableCollection Variables {
				get {
					return this.variables;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationTableCollection Tables {
				get {
					return this.tables;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationFunctionCollection Functions {
				get {
					return this.functions;
				}
			}

			public bool IsIterated {
				get {
					return this.started;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationMethod Method {
				get {
					return Tarnwell.Lang.Simulations.SimulationMethod.Euler;
				}
			}

			public EulerProcess(Tarnwell.Lang.Simulations.SimulationRun run, Tarnwell.Lang.Simulations.SimulationParameterCollection parameters) {

				this.Initialize(run, parameters);
			}

			public void Dispose() {
			}

			public void Initialize(Tarnwell.Lang.Simulations.SimulationRun run, Tarnwell.Lang.Simulations.SimulationParameterCollection parameters) {

				Tarnwell.Lang.Simulations.SimulationContext ctx = run.Context;

				if ((this.Method != ctx.Method)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.InvalidMethodException();
				}

				// initialization of simple variables
				this.var5 = 1;
				this.var1 = ((double)(0.0));
				this.var2 = ((double)(10.0));
				this.var4 = ((double)(1.0));
				this.var10 = 1;
				this.var24 = this.var10;
				this.var23 = this.var24;
				this.var14 = 0;
				this.var18 = 0;
				this.var21 = 3;

				// initialization of special variables
				this.run = run;
				this.mint = this.var1;
				this.maxt = this.var2;
				this.dt = this.var4;
				this.t = this.mint;
				this.limitt = (this.maxt - (this.dt * 0.75));
				this.started = false;

				if ((this.dt <= 0.0)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.InvalidDTimeException();
				}

				// initialization of iterative variables
				this.var6 = this.mint;
				this.var3 = this.var6;
				this.var8 = System.Convert.ToDouble(this.var10);
				this.var7 = System.Convert.ToDouble(this.var24);
				this.var20 = this.var7;
				this.var9 = (0.0 - this.var7);
				this.var8K1 = this.var9;
				this.var12 = System.Convert.ToDouble(this.var14);
				this.var11 = this.var12;
				this.var13 = (this.var7 - this.var11);
				this.var12K1 = this.var13;
				this.var16 = System.Convert.ToDouble(this.var18);
				this.var15 = this.var16;
				this.var17 = (this.var11 - this.var15);
				this.var16K1 = this.var17;
				this.var22N3 = ((System.Convert.ToDouble(this.var23) * System.Convert.ToDouble(this.var21)) / 3);
				this.var22N2 = ((System.Convert.ToDouble(this.var23) * System.Convert.ToDouble(this.var21)) / 3);
				this.var22 = ((System.Convert.ToDouble(this.var23) * System.Convert.ToDouble(this.var21)) / 3);
				this.var22D = (System.Convert.ToDouble(this.var21) / 3);
				this.var22K1N3 = (this.var20 - (this.var22N3 / this.var22D));
				this.var22K1N2 = ((this.var22N3 - this.var22N2) / this.var22D);
				this.var22K1 = ((this.var22N2 - this.var22) / this.var22D);
				this.var19 = ((this.var22 * 3) / System.Convert.ToDouble(this.var21));

				this.constants = new Tarnwell.Lang.Simulations.SimulationConstantCollection(new Tarnwell.Lang.Simulations.SimulationConstant[] { new Tarnwell.Lang.Simulations.SimulationConstant(5L, "runCount", System.Convert.ToDouble(this.var5)), new Tarnwell.Lang.Simulations.SimulationConstant(1L, "starttime", this.var1), new Tarnwell.Lang.Simulations.SimulationConstant(2L, "stoptime", this.var2), new Tarnwell.Lang.Simulations.SimulationConstant(4L, "dt", this.var4) });

				this.variables = new Tarnwell.Lang.Simulations.SimulationVariableCollection(new Tarnwell.Lang.Simulations.SimulationVariable[] { new Tarnwell.Lang.Simulations.SimulationVariable(3L, "time", 0, this.var3), new Tarnwell.Lang.Simulations.SimulationVariable(7L, "s1", 1, this.var7), new Tarnwell.Lang.Simulations.SimulationVariable(11L, "s2", 2, this.var11), new Tarnwell.Lang.Simulations.SimulationVariable(15L, "s3", 3, this.var15), new Tarnwell.Lang.Simulations.SimulationVariable(19L, "d", 4, this.var19) });

				this.tables = new Tarnwell.Lang.Simulations.SimulationTableCollection(new Tarnwell.Lang.Simulations.SimulationTable[0]);

				this.functions = new Tarnwell.Lang.Simulations.SimulationFunctionCollection(new Tarnwell.Lang.Simulations.SimulationFunction[0]);
			}

			public void Correct(Tarnwell.Lang.Simulations.SimulationParameterCollection parameters, Tarnwell.Lang.Simulations.SimulationPoint point) {

				if ((this.IsIterated != true)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.NotIteratedException();
				}

				// correction of simple variables
				this.var5 = 1;
				this.var1 = ((double)(0.0));
				this.var2 = ((double)(10.0));
				this.var4 = ((double)(1.0));
				this.var21 = 3;

				if ((this.mint != this.var1)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedStartTimeException();
				}

				// correction of special variables
				this.maxt = this.var2;
				this.dt = this.var4;
				this.limitt = (this.maxt - (this.dt * 0.75));

				if ((this.dt <= 0.0)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.InvalidDTimeException();
				}

				// correction of iterative variables

				this.constants = new Tarnwell.Lang.Simulations.SimulationConstantCollection(new Tarnwell.Lang.Simulations.SimulationConstant[] { new Tarnwell.Lang.Simulations.SimulationConstant(5L, "runCount", System.Convert.ToDouble(this.var5), this.constants[0].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(1L, "starttime", this.var1, this.constants[1].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(2L, "stoptime", this.var2, this.constants[2].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(4L, "dt", this.var4, this.constants[3].InitNumber) });
			}

			public void Iterate(Tarnwell.Lang.Simulations.SimulationPoint point) {

				this.started = true;

				// increase the time parameter
				this.t = (this.t + this.dt);

				// iterate the variables with help of the Euler method in phase 0
				this.var6 = this.t;
				this.var3 = this.var6;
				this.var8 = (this.var8 + (this.dt * this.var8K1));
				this.var7 = this.var8;
				this.var20 = this.var7;
				this.var9 = (0.0 - this.var7);
				this.var8K1 = this.var9;
				this.var12 = (this.var12 + (this.dt * this.var12K1));
				this.var11 = this.var12;
				this.var13 = (this.var7 - this.var11);
				this.var12K1 = this.var13;
				this.var16 = (this.var16 + (this.dt * this.var16K1));
				this.var15 = this.var16;
				this.var17 = (this.var11 - this.var15);
				this.var16K1 = this.var17;
				this.var22N3 = (this.var22N3 + (this.dt * this.var22K1N3));
				this.var22N2 = (this.var22N2 + (this.dt * this.var22K1N2));
				this.var22 = (this.var22 + (this.dt * this.var22K1));
				this.var22D = (System.Convert.ToDouble(this.var21) / 3);
				this.var22K1N3 = (this.var20 - (this.var22N3 / this.var22D));
				this.var22K1N2 = ((this.var22N3 - this.var22N2) / this.var22D);
				this.var22K1 = ((this.var22N2 - this.var22) / this.var22D);
				this.var19 = ((this.var22 * 3) / System.Convert.ToDouble(this.var21));
			}
		}

		public class RK2Process : object, Tarnwell.Lang.Simulations.SimulationIterator {
			private double var1;

			private double var2;

			private double var3;

			private double var4;

			private int var5;

			private double var6;

			private double var7;

			private double var8;

			private double var8Y;

			private double var8K1;

			private double var8K2;

			private double var9;

			private int var10;

			private double var11;

			private double var12;

			private double var12Y;

			private double var12K1;

			private double var12K2;

			private double var13;

			private int var14;

			private double var15;

			private double var16;

			private double var16Y;

			private double var16K1;

			private double var16K2;

			private double var17;

			private int var18;

			private double var19;

			private double var20;

			private int var21;

			private double var22D;

			private double var22N3;

			private double var22YN3;

			private double var22K1N3;

			private double var22K2N3;

			private double var22N2;

			private double var22YN2;

			private double var22K1N2;

			private double var22K2N2;

			private double var22;

			private double var22Y;

			private double var22K1;

			private double var22K2;

			private int var23;

			private int var24;

			private Tarnwell.Lang.Simulations.SimulationRun run;

			private double mint;

			private double maxt;

			private double limitt;

			private double t;

			private double dt;

			private bool started;

			private Tarnwell.Lang.Simulations.SimulationConstantCollection constants;

			private Tarnwell.Lang.Simulations.SimulationVariableCollection variables;

			private Tarnwell.Lang.Simulations.SimulationTableCollection tables;

			private Tarnwell.Lang.Simulations.SimulationFunctionCollection functions;

			public Tarnwell.Lang.Simulations.SimulationRun Run {
				get {
					return this.run;
				}
			}

			public double MinTime {
				get {
					return this.mint;
				}
			}

			public double MaxTime {
				get {
					return this.maxt;
				}
			}

			public double DTime {
				get {
					return this.dt;
				}
			}

			public double Time {
				get {
					return this.t;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationConstantCollection Constants {
				get {
					return this.constants;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationVariableCollection Variables {
				get {
					return this.variables;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationTableCollection Tables {
				get {
					return this.tables;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationFunctionCollection Functions {
				get {
					return this.functions;
				}
			}

			public bool IsIterated {
				get {
					return this.started;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationMethod Method {
				get {
					return Tarnwell.Lang.Simulations.SimulationMethod.RungeKutta2;
				}
			}

			public RK2Process(Tarnwell.Lang.Simulations.SimulationRun run, Tarnwell.Lang.Simulations.SimulationParameterCollection parameters) {

				this.Initialize(run, parameters);
			}

			public void Dispose() {
			}

			public void Initialize(Tarnwell.Lang.Simulations.SimulationRun run, Tarnwell.Lang.Simulations.SimulationParameterCollection parameters) {

				Tarnwell.Lang.Simulations.SimulationContext ctx = run.Context;

				if ((this.Method != ctx.Method)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.InvalidMethodException();
				}

				// initialization of simple variables
				this.var5 = 1;
				this.var1 = ((double)(0.0));
				this.var2 = ((double)(10.0));
				this.var4 = ((double)(1.0));
				this.var10 = 1;
				this.var24 = this.var10;
				this.var23 = this.var24;
				this.var14 = 0;
				this.var18 = 0;
				this.var21 = 3;

				// initialization of special variables
				this.run = run;
				this.mint = this.var1;
				this.maxt = this.var2;
				this.dt = this.var4;
				this.t = this.mint;
				this.limitt = (this.maxt - (this.dt * 0.75));
				this.started = false;

				if ((this.dt <= 0.0)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.InvalidDTimeException();
				}

				// initialization of iterative variables
				this.var6 = this.mint;
				this.var3 = this.var6;
				this.var8 = System.Convert.ToDouble(this.var10);
				this.var8Y = this.var8;
				this.var7 = System.Convert.ToDouble(this.var24);
				this.var20 = this.var7;
				this.var9 = (0.0 - this.var7);
				this.var8K1 = this.var9;
				this.var12 = System.Convert.ToDouble(this.var14);
				this.var12Y = this.var12;
				this.var11 = this.var12;
				this.var13 = (this.var7 - this.var11);
				this.var12K1 = this.var13;
				this.var16 = System.Convert.ToDouble(this.var18);
				this.var16Y = this.var16;
				this.var15 = this.var16;
				this.var17 = (this.var11 - this.var15);
				this.var16K1 = this.var17;
				this.var22N3 = ((System.Convert.ToDouble(this.var23) * System.Convert.ToDouble(this.var21)) / 3);
				this.var22YN3 = this.var22N3;
				this.var22N2 = ((System.Convert.ToDouble(this.var23) * System.Convert.ToDouble(this.var21)) / 3);
				this.var22YN2 = this.var22N2;
				this.var22 = ((System.Convert.ToDouble(this.var23) * System.Convert.ToDouble(this.var21)) / 3);
				this.var22Y = this.var22;
				this.var22D = (System.Convert.ToDouble(this.var21) / 3);
				this.var22K1N3 = (this.var20 - (this.var22N3 / this.var22D));
				this.var22K1N2 = ((this.var22N3 - this.var22N2) / this.var22D);
				this.var22K1 = ((this.var22N2 - this.var22) / this.var22D);
				this.var19 = ((this.var22 * 3) / System.Convert.ToDouble(this.var21));

				this.constants = new Tarnwell.Lang.Simulations.SimulationConstantCollection(new Tarnwell.Lang.Simulations.SimulationConstant[] { new Tarnwell.Lang.Simulations.SimulationConstant(5L, "runCount", System.Convert.ToDouble(this.var5)), new Tarnwell.Lang.Simulations.SimulationConstant(1L, "starttime", this.var1), new Tarnwell.Lang.Simulations.SimulationConstant(2L, "stoptime", this.var2), new Tarnwell.Lang.Simulations.SimulationConstant(4L, "dt", this.var4) });

				this.variables = new Tarnwell.Lang.Simulations.SimulationVariableCollection(new Tarnwell.Lang.Simulations.SimulationVariable[] { new Tarnwell.Lang.Simulations.SimulationVariable(3L, "time", 0, this.var3), new Tarnwell.Lang.Simulations.SimulationVariable(7L, "s1", 1, this.var7), new Tarnwell.Lang.Simulations.SimulationVariable(11L, "s2", 2, this.var11), new Tarnwell.Lang.Simulations.SimulationVariable(15L, "s3", 3, this.var15), new Tarnwell.Lang.Simulations.SimulationVariable(19L, "d", 4, this.var19) });

				this.tables = new Tarnwell.Lang.Simulations.SimulationTableCollection(new Tarnwell.Lang.Simulations.SimulationTable[0]);

				this.functions = new Tarnwell.Lang.Simulations.SimulationFunctionCollection(new Tarnwell.Lang.Simulations.SimulationFunction[0]);
			}

			public void Correct(Tarnwell.Lang.Simulations.SimulationParameterCollection parameters, Tarnwell.Lang.Simulations.SimulationPoint point) {

				if ((this.IsIterated != true)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.NotIteratedException();
				}

				// correction of simple variables
				this.var5 = 1;
				this.var1 = ((double)(0.0));
				this.var2 = ((double)(10.0));
				this.var4 = ((double)(1.0));
				this.var21 = 3;

				if ((this.mint != this.var1)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedStartTimeException();
				}

				// correction of special variables
				this.maxt = this.var2;
				this.dt = this.var4;
				this.limitt = (this.maxt - (this.dt * 0.75));

				if ((this.dt <= 0.0)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.InvalidDTimeException();
				}

				// correction of iterative variables

				this.constants = new Tarnwell.Lang.Simulations.SimulationConstantCollection(new Tarnwell.Lang.Simulations.SimulationConstant[] { new Tarnwell.Lang.Simulations.SimulationConstant(5L, "runCount", System.Convert.ToDouble(this.var5), this.constants[0].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(1L, "starttime", this.var1, this.constants[1].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(2L, "stoptime", this.var2, this.constants[2].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(4L, "dt", this.var4, this.constants[3].InitNumber) });
			}

			public void Iterate(Tarnwell.Lang.Simulations.SimulationPoint point) {

				this.started = true;

				// increase the time parameter
				this.t = (this.t + this.dt);

				// iterate the variables with help of the RungeKutta2 method in phase 1
				this.var6 = this.t;
				this.var3 = this.var6;
				this.var8 = (this.var8Y + (this.dt * this.var8K1));
				this.var7 = this.var8;
				this.var20 = this.var7;
				this.var9 = (0.0 - this.var7);
				this.var8K2 = this.var9;
				this.var12 = (this.var12Y + (this.dt * this.var12K1));
				this.var11 = this.var12;
				this.var13 = (this.var7 - this.var11);
				this.var12K2 = this.var13;
				this.var16 = (this.var16Y + (this.dt * this.var16K1));
				this.var15 = this.var16;
				this.var17 = (this.var11 - this.var15);
				this.var16K2 = this.var17;
				this.var22N3 = (this.var22YN3 + (this.dt * this.var22K1N3));
				this.var22N2 = (this.var22YN2 + (this.dt * this.var22K1N2));
				this.var22 = (this.var22Y + (this.dt * this.var22K1));
				this.var22D = (System.Convert.ToDouble(this.var21) / 3);
				this.var22K2N3 = (this.var20 - (this.var22N3 / this.var22D));
				this.var22K2N2 = ((this.var22N3 - this.var22N2) / this.var22D);
				this.var22K2 = ((this.var22N2 - this.var22) / this.var22D);
				this.var19 = ((this.var22 * 3) / System.Convert.ToDouble(this.var21));

				// iterate the variables with help of the RungeKutta2 method in phase 0
				this.var6 = this.t;
				this.var3 = this.var6;
				this.var8 = (this.var8Y + ((this.dt / 2.0) * (this.var8K1 + this.var8K2)));
				this.var8Y = this.var8;
				this.var7 = this.var8;
				this.var20 = this.var7;
				this.var9 = (0.0 - this.var7);
				this.var8K1 = this.var9;
				this.var12 = (this.var12Y + ((this.dt / 2.0) * (this.var12K1 + this.var12K2)));
				this.var12Y = this.var12;
				this.var11 = this.var12;
				this.var13 = (this.var7 - this.var11);
				this.var12K1 = this.var13;
				this.var16 = (this.var16Y + ((this.dt / 2.0) * (this.var16K1 + this.var16K2)));
				this.var16Y = this.var16;
				this.var15 = this.var16;
				this.var17 = (this.var11 - this.var15);
				this.var16K1 = this.var17;
				this.var22N3 = (this.var22YN3 + ((this.dt / 2.0) * (this.var22K1N3 + this.var22K2N3)));
				this.var22YN3 = this.var22N3;
				this.var22N2 = (this.var22YN2 + ((this.dt / 2.0) * (this.var22K1N2 + this.var22K2N2)));
				this.var22YN2 = this.var22N2;
				this.var22 = (this.var22Y + ((this.dt / 2.0) * (this.var22K1 + this.var22K2)));
				this.var22Y = this.var22;
				this.var22D = (System.Convert.ToDouble(this.var21) / 3);
				this.var22K1N3 = (this.var20 - (this.var22N3 / this.var22D));
				this.var22K1N2 = ((this.var22N3 - this.var22N2) / this.var22D);
				this.var22K1 = ((this.var22N2 - this.var22) / this.var22D);
				this.var19 = ((this.var22 * 3) / System.Convert.ToDouble(this.var21));
			}
		}

		public class RK4Process : object, Tarnwell.Lang.Simulations.SimulationIterator {
			private double var1;

			private double var2;

			private double var3;

			private double var4;

			private int var5;

			private double var6;

			private double var7;

			private double var8;

			private double var8Y;

			private double var8K1;

			private double var8K2;

			private double var8K3;

			private double var8K4;

			private double var9;

			private int var10;

			private double var11;

			private double var12;

			private double var12Y;

			private double var12K1;

			private double var12K2;

			private double var12K3;

			private double var12K4;

			private double var13;

			private int var14;

			private double var15;

			private double var16;

			private double var16Y;

			private double var16K1;

			private double var16K2;

			private double var16K3;

			private double var16K4;

			private double var17;

			private int var18;

			private double var19;

			private double var20;

			private int var21;

			private double var22D;

			private double var22N3;

			private double var22YN3;

			private double var22K1N3;

			private double var22K2N3;

			private double var22K3N3;

			private double var22K4N3;

			private double var22N2;

			private double var22YN2;

			private double var22K1N2;

			private double var22K2N2;

			private double var22K3N2;

			private double var22K4N2;

			private double var22;

			private double var22Y;

			private double var22K1;

			private double var22K2;

			private double var22K3;

			private double var22K4;

			private int var23;

			private int var24;

			private Tarnwell.Lang.Simulations.SimulationRun run;

			private double mint;

			private double maxt;

			private double limitt;

			private double t;

			private double dt;

			private bool started;

			private Tarnwell.Lang.Simulations.SimulationConstantCollection constants;

			private Tarnwell.Lang.Simulations.SimulationVariableCollection variables;

			private Tarnwell.Lang.Simulations.SimulationTableCollection tables;

			private Tarnwell.Lang.Simulations.SimulationFunctionCollection functions;

			public Tarnwell.Lang.Simulations.SimulationRun Run {
				get {
					return this.run;
				}
			}

			public double MinTime {
				get {
					return this.mint;
				}
			}

			public double MaxTime {
				get {
					return this.maxt;
				}
			}

			public double DTime {
				get {
					return this.dt;
				}
			}

			public double Time {
				get {
					return this.t;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationConstantCollection Constants {
				get {
					return this.constants;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationVariableCollection Variables {
				get {
					return this.variables;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationTableCollection Tables {
				get {
					return this.tables;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationFunctionCollection Functions {
				get {
					return this.functions;
				}
			}

			public bool IsIterated {
				get {
					return this.started;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationMethod Method {
				get {
					return Tarnwell.Lang.Simulations.SimulationMethod.RungeKutta4;
				}
			}

			public RK4Process(Tarnwell.Lang.Simulations.SimulationRun run, Tarnwell.Lang.Simulations.SimulationParameterCollection parameters) {

				this.Initialize(run, parameters);
			}

			public void Dispose() {
			}

			public void Initialize(Tarnwell.Lang.Simulations.SimulationRun run, Tarnwell.Lang.Simulations.SimulationParameterCollection parameters) {

				Tarnwell.Lang.Simulations.SimulationContext ctx = run.Context;

				if ((this.Method != ctx.Method)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.InvalidMethodException();
				}

				// initialization of simple variables
				this.var5 = 1;
				this.var1 = ((double)(0.0));
				this.var2 = ((double)(10.0));
				this.var4 = ((double)(1.0));
				this.var10 = 1;
				this.var24 = this.var10;
				this.var23 = this.var24;
				this.var14 = 0;
				this.var18 = 0;
				this.var21 = 3;

				// initialization of special variables
				this.run = run;
				this.mint = this.var1;
				this.maxt = this.var2;
				this.dt = this.var4;
				this.t = this.mint;
				this.limitt = (this.maxt - (this.dt * 0.75));
				this.started = false;

				if ((this.dt <= 0.0)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.InvalidDTimeException();
				}

				// initialization of iterative variables
				this.var6 = this.mint;
				this.var3 = this.var6;
				this.var8 = System.Convert.ToDouble(this.var10);
				this.var8Y = this.var8;
				this.var7 = System.Convert.ToDouble(this.var24);
				this.var20 = this.var7;
				this.var9 = (0.0 - this.var7);
				this.var8K1 = this.var9;
				this.var12 = System.Convert.ToDouble(this.var14);
				this.var12Y = this.var12;
				this.var11 = this.var12;
				this.var13 = (this.var7 - this.var11);
				this.var12K1 = this.var13;
				this.var16 = System.Convert.ToDouble(this.var18);
				this.var16Y = this.var16;
				this.var15 = this.var16;
				this.var17 = (this.var11 - this.var15);
				this.var16K1 = this.var17;
				this.var22N3 = ((System.Convert.ToDouble(this.var23) * System.Convert.ToDouble(this.var21)) / 3);
				this.var22YN3 = this.var22N3;
				this.var22N2 = ((System.Convert.ToDouble(this.var23) * System.Convert.ToDouble(this.var21)) / 3);
				this.var22YN2 = this.var22N2;
				this.var22 = ((System.Convert.ToDouble(this.var23) * System.Convert.ToDouble(this.var21)) / 3);
				this.var22Y = this.var22;
				this.var22D = (System.Convert.ToDouble(this.var21) / 3);
				this.var22K1N3 = (this.var20 - (this.var22N3 / this.var22D));
				this.var22K1N2 = ((this.var22N3 - this.var22N2) / this.var22D);
				this.var22K1 = ((this.var22N2 - this.var22) / this.var22D);
				this.var19 = ((this.var22 * 3) / System.Convert.ToDouble(this.var21));

				this.constants = new Tarnwell.Lang.Simulations.SimulationConstantCollection(new Tarnwell.Lang.Simulations.SimulationConstant[] { new Tarnwell.Lang.Simulations.SimulationConstant(5L, "runCount", System.Convert.ToDouble(this.var5)), new Tarnwell.Lang.Simulations.SimulationConstant(1L, "starttime", this.var1), new Tarnwell.Lang.Simulations.SimulationConstant(2L, "stoptime", this.var2), new Tarnwell.Lang.Simulations.SimulationConstant(4L, "dt", this.var4) });

				this.variables = new Tarnwell.Lang.Simulations.SimulationVariableCollection(new Tarnwell.Lang.Simulations.SimulationVariable[] { new Tarnwell.Lang.Simulations.SimulationVariable(3L, "time", 0, this.var3), new Tarnwell.Lang.Simulations.SimulationVariable(7L, "s1", 1, this.var7), new Tarnwell.Lang.Simulations.SimulationVariable(11L, "s2", 2, this.var11), new Tarnwell.Lang.Simulations.SimulationVariable(15L, "s3", 3, this.var15), new Tarnwell.Lang.Simulations.SimulationVariable(19L, "d", 4, this.var19) });

				this.tables = new Tarnwell.Lang.Simulations.SimulationTableCollection(new Tarnwell.Lang.Simulations.SimulationTable[0]);

				this.functions = new Tarnwell.Lang.Simulations.SimulationFunctionCollection(new Tarnwell.Lang.Simulations.SimulationFunction[0]);
			}

			public void Correct(Tarnwell.Lang.Simulations.SimulationParameterCollection parameters, Tarnwell.Lang.Simulations.SimulationPoint point) {

				if ((this.IsIterated != true)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.NotIteratedException();
				}

				// correction of simple variables
				this.var5 = 1;
				this.var1 = ((double)(0.0));
				this.var2 = ((double)(10.0));
				this.var4 = ((double)(1.0));
				this.var21 = 3;

				if ((this.mint != this.var1)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedStartTimeException();
				}

				// correction of special variables
				this.maxt = this.var2;
				this.dt = this.var4;
				this.limitt = (this.maxt - (this.dt * 0.75));

				if ((this.dt <= 0.0)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.InvalidDTimeException();
				}

				// correction of iterative variables

				this.constants = new Tarnwell.Lang.Simulations.SimulationConstantCollection(new Tarnwell.Lang.Simulations.SimulationConstant[] { new Tarnwell.Lang.Simulations.SimulationConstant(5L, "runCount", System.Convert.ToDouble(this.var5), this.constants[0].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(1L, "starttime", this.var1, this.constants[1].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(2L, "stoptime", this.var2, this.constants[2].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(4L, "dt", this.var4, this.constants[3].InitNumber) });
			}

			public void Iterate(Tarnwell.Lang.Simulations.SimulationPoint point) {

				this.started = true;

				// calculate the future value for the time parameter
				double nextt = (this.t + this.dt);

				// increase the time parameter
				this.t = (this.t + (this.dt * 0.5));

				// iterate the variables with help of the RungeKutta4 method in phase 1
				this.var6 = this.t;
				this.var3 = this.var6;
				this.var8 = (this.var8Y + (this.dt * (this.var8K1 / 2.0)));
				this.var7 = this.var8;
				this.var20 = this.var7;
				this.var9 = (0.0 - this.var7);
				this.var8K2 = this.var9;
				this.var12 = (this.var12Y + (this.dt * (this.var12K1 / 2.0)));
				this.var11 = this.var12;
				this.var13 = (this.var7 - this.var11);
				this.var12K2 = this.var13;
				this.var16 = (this.var16Y + (this.dt * (this.var16K1 / 2.0)));
				this.var15 = this.var16;
				this.var17 = (this.var11 - this.var15);
				this.var16K2 = this.var17;
				this.var22N3 = (this.var22YN3 + (this.dt * (this.var22K1N3 / 2.0)));
				this.var22N2 = (this.var22YN2 + (this.dt * (this.var22K1N2 / 2.0)));
				this.var22 = (this.var22Y + (this.dt * (this.var22K1 / 2.0)));
				this.var22D = (System.Convert.ToDouble(this.var21) / 3);
				this.var22K2N3 = (this.var20 - (this.var22N3 / this.var22D));
				this.var22K2N2 = ((this.var22N3 - this.var22N2) / this.var22D);
				this.var22K2 = ((this.var22N2 - this.var22) / this.var22D);
				this.var19 = ((this.var22 * 3) / System.Convert.ToDouble(this.var21));

				// iterate the variables with help of the RungeKutta4 method in phase 2
				this.var6 = this.t;
				this.var3 = this.var6;
				this.var8 = (this.var8Y + (this.dt * (this.var8K2 / 2.0)));
				this.var7 = this.var8;
				this.var20 = this.var7;
				this.var9 = (0.0 - this.var7);
				this.var8K3 = this.var9;
				this.var12 = (this.var12Y + (this.dt * (this.var12K2 / 2.0)));
				this.var11 = this.var12;
				this.var13 = (this.var7 - this.var11);
				this.var12K3 = this.var13;
				this.var16 = (this.var16Y + (this.dt * (this.var16K2 / 2.0)));
				this.var15 = this.var16;
				this.var17 = (this.var11 - this.var15);
				this.var16K3 = this.var17;
				this.var22N3 = (this.var22YN3 + (this.dt * (this.var22K2N3 / 2.0)));
				this.var22N2 = (this.var22YN2 + (this.dt * (this.var22K2N2 / 2.0)));
				this.var22 = (this.var22Y + (this.dt * (this.var22K2 / 2.0)));
				this.var22D = (System.Convert.ToDouble(this.var21) / 3);
				this.var22K3N3 = (this.var20 - (this.var22N3 / this.var22D));
				this.var22K3N2 = ((this.var22N3 - this.var22N2) / this.var22D);
				this.var22K3 = ((this.var22N2 - this.var22) / this.var22D);
				this.var19 = ((this.var22 * 3) / System.Convert.ToDouble(this.var21));

				// get the next time parameter
				this.t = nextt;

				// iterate the variables with help of the RungeKutta4 method in phase 3
				this.var6 = this.t;
				this.var3 = this.var6;
				this.var8 = (this.var8Y + (this.dt * this.var8K3));
				this.var7 = this.var8;
				this.var20 = this.var7;
				this.var9 = (0.0 - this.var7);
				this.var8K4 = this.var9;
				this.var12 = (this.var12Y + (this.dt * this.var12K3));
				this.var11 = this.var12;
				this.var13 = (this.var7 - this.var11);
				this.var12K4 = this.var13;
				this.var16 = (this.var16Y + (this.dt * this.var16K3));
				this.var15 = this.var16;
				this.var17 = (this.var11 - this.var15);
				this.var16K4 = this.var17;
				this.var22N3 = (this.var22YN3 + (this.dt * this.var22K3N3));
				this.var22N2 = (this.var22YN2 + (this.dt * this.var22K3N2));
				this.var22 = (this.var22Y + (this.dt * this.var22K3));
				this.var22D = (System.Convert.ToDouble(this.var21) / 3);
				this.var22K4N3 = (this.var20 - (this.var22N3 / this.var22D));
				this.var22K4N2 = ((this.var22N3 - this.var22N2) / this.var22D);
				this.var22K4 = ((this.var22N2 - this.var22) / this.var22D);
				this.var19 = ((this.var22 * 3) / System.Convert.ToDouble(this.var21));

				// iterate the variables with help of the RungeKutta4 method in phase 0
				this.var6 = this.t;
				this.var3 = this.var6;
				this.var8 = (this.var8Y + ((this.dt / 6.0) * (((this.var8K1 + (2.0 * this.var8K2)) + (2.0 * this.var8K3)) + this.var8K4)));
				this.var8Y = this.var8;
				this.var7 = this.var8;
				this.var20 = this.var7;
				this.var9 = (0.0 - this.var7);
				this.var8K1 = this.var9;
				this.var12 = (this.var12Y + ((this.dt / 6.0) * (((this.var12K1 + (2.0 * this.var12K2)) + (2.0 * this.var12K3)) + this.var12K4)));
				this.var12Y = this.var12;
				this.var11 = this.var12;
				this.var13 = (this.var7 - this.var11);
				this.var12K1 = this.var13;
				this.var16 = (this.var16Y + ((this.dt / 6.0) * (((this.var16K1 + (2.0 * this.var16K2)) + (2.0 * this.var16K3)) + this.var16K4)));
				this.var16Y = this.var16;
				this.var15 = this.var16;
				this.var17 = (this.var11 - this.var15);
				this.var16K1 = this.var17;
				this.var22N3 = (this.var22YN3 + ((this.dt / 6.0) * (((this.var22K1N3 + (2.0 * this.var22K2N3)) + (2.0 * this.var22K3N3)) + this.var22K4N3)));
				this.var22YN3 = this.var22N3;
				this.var22N2 = (this.var22YN2 + ((this.dt / 6.0) * (((this.var22K1N2 + (2.0 * this.var22K2N2)) + (2.0 * this.var22K3N2)) + this.var22K4N2)));
				this.var22YN2 = this.var22N2;
				this.var22 = (this.var22Y + ((this.dt / 6.0) * (((this.var22K1 + (2.0 * this.var22K2)) + (2.0 * this.var22K3)) + this.var22K4)));
				this.var22Y = this.var22;
				this.var22D = (System.Convert.ToDouble(this.var21) / 3);
				this.var22K1N3 = (this.var20 - (this.var22N3 / this.var22D));
				this.var22K1N2 = ((this.var22N3 - this.var22N2) / this.var22D);
				this.var22K1 = ((this.var22N2 - this.var22) / this.var22D);
				this.var19 = ((this.var22 * 3) / System.Convert.ToDouble(this.var21));
			}
		}
	}
}
